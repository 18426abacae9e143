// Reply scanning: NextField over any reply, from any start position near the
// text, must walk it field by field and give the text back exactly, then
// give empty fields for ever.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "device/link.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int start = input.ConsumeIntegralInRange<int>(-3, 3);
  const std::string reply = input.ConsumeRemainingBytesAsString();
  const int length = static_cast<int>(reply.size());

  // Walk the whole reply: the fields joined by ";" are the text from the start.
  int position = start;
  const int first = start < 1 ? 1 : start;
  std::string joined;
  int fields = 0;
  while (position <= length) {
    const int before = position;
    const std::string field = q470::NextField(reply, position);
    Check(position > before, "the position always moves on");
    Check(field.find(';') == std::string::npos, "a field holds no ';'");
    Check(position == (before < 1 ? 1 : before) + static_cast<int>(field.size()) + 1,
          "the position moves past the field and its ';'");
    if (fields++ > 0) joined += ';';
    joined += field;
  }
  const std::string rest = first <= length ? reply.substr(static_cast<std::size_t>(first - 1)) : "";
  // A text that ends in ";" has one more, empty, field after it.
  const std::string expected =
      !rest.empty() && rest.back() == ';' ? rest.substr(0, rest.size() - 1) : rest;
  Check(joined == expected, "the fields joined by ';' are the text");

  // Beyond the end: empty fields, one position at a time.
  for (int i = 0; i < 3; ++i) {
    const int before = position;
    Check(q470::NextField(reply, position).empty(), "past the end every field is empty");
    Check(position == before + 1, "past the end the position moves by one");
  }

  return 0;
}
