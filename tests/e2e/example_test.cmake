cmake_minimum_required(VERSION 3.25)
# examples/fetch-from-simulator.sh, the README's first fetch, still fetches:
# run with copies of the programs in a folder of the test's own (ZIVID.txt
# goes beside them) and a data folder of its own (the archive).
# Run with -DROOT=<source folder> -DBIN=<build/bin> -DWORK=<a folder for the test>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin" "${WORK}/data")
file(COPY "${BIN}/kt470-sim" "${BIN}/quillon470-cli" DESTINATION "${WORK}/bin")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
unset(ENV{KT470_PORT})
execute_process(COMMAND bash "${ROOT}/examples/fetch-from-simulator.sh" "${WORK}/bin" "${WORK}/mess.dat"
                WORKING_DIRECTORY "${WORK}" TIMEOUT 60 RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example ended with ${status}:\n${out}${err}")
endif()
# The demo device's identification, and a ZIV 2000 file of its records.
file(READ "${WORK}/bin/ZIVID.txt" zivid)
file(STRINGS "${WORK}/mess.dat" lines)
list(LENGTH lines count)
if(NOT zivid MATCHES "^ZIV-KT470-0471123" OR count LESS 10 OR NOT out MATCHES "mess.dat: [0-9]+ lines")
  message(FATAL_ERROR "not the demo device's fetch: ZIVID.txt \"${zivid}\", ${count} lines:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
