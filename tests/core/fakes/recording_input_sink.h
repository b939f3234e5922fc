#pragma once
// An input sink that keeps every record it is given, and a readable form of them for tests.
#include <cstdio>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "input/markers.h"
#include "platform/input_sink.h"

namespace tv::testing {

// "mouse flags=0x0002 data=0 dx=0 dy=0 play", "key vk=0xA0 scan=0x2A flags=0x2 release",
// "block on" — the marker as play/release/none/0x....
inline std::string MarkerName(uintptr_t extraInfo) {
  if (extraInfo == kPlaybackMarker) return "play";
  if (extraInfo == kReleaseMarker) return "release";
  if (extraInfo == 0) return "none";
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(extraInfo));
  return buf;
}

inline std::string Describe(const InputRecord& record) {
  char buf[160];
  if (const auto* m = std::get_if<MouseInput>(&record)) {
    std::snprintf(buf, sizeof buf, "mouse flags=0x%04X data=%d dx=%d dy=%d", m->flags,
                  static_cast<int>(m->mouseData), m->dx, m->dy);
    return buf + std::string(m->time ? " time!=0 " : " ") + MarkerName(m->extraInfo);
  }
  const auto& k = std::get<KeyboardInput>(record);
  std::snprintf(buf, sizeof buf, "key vk=0x%02X scan=0x%02X flags=0x%X", k.vk, k.scan, k.flags);
  return buf + std::string(k.time ? " time!=0 " : " ") + MarkerName(k.extraInfo);
}

class RecordingInputSink : public InputSink {
 public:
  std::vector<InputRecord> records;
  std::vector<std::string> log;  // records and block changes, in order, described
  bool accept = true;            // what Send answers
  int blockedNow = 0;

  bool Send(const InputRecord& record) override {
    records.push_back(record);
    log.push_back(Describe(record));
    return accept;
  }
  bool BlockInput(bool block) override {
    blockedNow = block;
    log.push_back(block ? "block on" : "block off");
    return true;
  }

  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

}  // namespace tv::testing
