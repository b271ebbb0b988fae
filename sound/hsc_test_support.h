// Small HSC modules built in tests, one event at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/hsc_module.h"

namespace sound::test_support {

struct TestModule {
  std::vector<std::uint8_t> bytes;

  explicit TestModule(int patterns) : bytes(hsc::kPatternOffset + patterns * hsc::kPatternSize, 0) {
    bytes[hsc::kOrderOffset] = hsc::kEndMark;
  }
  TestModule& Orders(std::initializer_list<int> entries) {
    int pos = 0;
    for (int e : entries) bytes[hsc::kOrderOffset + pos++] = static_cast<std::uint8_t>(e);
    return *this;
  }
  TestModule& Event(int pattern, int row, int channel, int note, int effect = 0) {
    std::uint8_t* e =
        &bytes[hsc::kPatternOffset + pattern * hsc::kPatternSize + row * 18 + channel * 2];
    e[0] = static_cast<std::uint8_t>(note);
    e[1] = static_cast<std::uint8_t>(effect);
    return *this;
  }
  TestModule& Instrument(int i, std::initializer_list<int> record) {
    int k = 0;
    for (int b : record) bytes[i * hsc::kInstrumentSize + k++] = static_cast<std::uint8_t>(b);
    return *this;
  }
  hsc::Module View() const { return *hsc::ReadModule(bytes.data(), bytes.size()); }
};

}  // namespace sound::test_support
