# Sourced by the check scripts: counts what passed and what failed, for the
# closing "N passed, N failed" line that scripts/test.sh adds up.
PASSED=0
FAILED=0
pass() {
  PASSED=$((PASSED + 1))
  echo "ok: $1"
}
fail() {
  FAILED=$((FAILED + 1))
  echo "FAILED: $1"
}
