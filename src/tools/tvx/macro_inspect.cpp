/*
 * Checks a macro file and prints it as a text dump or as JSON, and builds a header and actions
 * back from such JSON. Inspect reads the file with ReadMacroFile, keeps the first problem of a
 * complete record, then reports a single problem, putting status, record count, truncation and
 * trailing bytes ahead of header and record checks. WriteDump and WriteJson print what was read;
 * ParseJson reads the same keys back, with a Reader per JSON object that remembers every key asked
 * for so NoOthers can refuse the rest. Texts that are not well-formed UTF-16 travel as arrays of
 * code units under a "Utf16" key.
 */
#include "macro_inspect.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

#include "app/version.h"
#include "macro/action_kinds.h"
#include "util/text.h"

namespace tv::tvx {

using Json = nlohmann::ordered_json;

namespace {

// WriteJson writes this as "format"; ParseJson, when the field is present, requires exactly this
// value.
constexpr const char* kFormat = "tavolix-macro";
// A text's byte length is stored in 32 signed bits.
constexpr size_t kMaxTextUnits = 0x3FFFFFFF;

// A value outside 0 to 2 is named "unknown", so a dump of a bad header still prints.
const char* PathModeName(int32_t mode) {
  switch (mode) {
    case 0: return "direct";
    case 1: return "linear";
    case 2: return "curve";
  }
  return "unknown";
}

std::string HeaderProblem(const MacroFileHeader& h) {
  // flags[] and offsets[] are paired by position, so both must keep the same order; only the first
  // flag above 1 is reported.
  const uint8_t* flags[] = {&h.showMouseMoves,   &h.showMouseClicks, &h.showKeys,
                            &h.showSleeps,       &h.showFocus,       &h.saveMousePath,
                            &h.relativeMouseMove};
  const int offsets[] = {36, 37, 38, 39, 40, 41, 50};
  for (size_t i = 0; i < std::size(flags); ++i) {
    if (*flags[i] > 1)
      return "flag at offset " + std::to_string(offsets[i]) + " is " + std::to_string(*flags[i]) +
             ", not 0 or 1";
  }
  if (h.reserved42 != 0) return "reserved bytes 42-43 are not zero";
  if (h.reserved51 != 0) return "reserved byte 51 is not zero";
  if (h.pathMode < 0 || h.pathMode > 2)
    return "path mode " + std::to_string(h.pathMode) + " is not 0, 1 or 2";
  if (h.speed <= 0) return "speed " + std::to_string(h.speed) + " is not positive";
  return {};
}

// Checks run in order and the first failure wins: kind padding, then the kind, then text and
// comment lengths, which must be non-negative and even.
std::string RecordProblem(const RecordInfo& r) {
  std::string where =
      "record " + std::to_string(r.index) + " at offset " + std::to_string(r.offset) + ": ";
  if (!r.facts.kindPaddingZero) return where + "bytes 1-3 of the kind field are not zero";
  const int kind = r.action->ActionType();
  if (!IsKnownKind(kind))
    return where + "unknown action kind " + std::to_string(kind);
  for (auto [name, length] :
       {std::pair{"text", r.facts.textLength}, std::pair{"comment", r.facts.commentLength}}) {
    if (length < 0) return where + name + " length " + std::to_string(length) + " is negative";
    if (length % 2) return where + name + " length " + std::to_string(length) + " is odd";
  }
  return {};
}

}  // namespace

std::string VersionLabel(int32_t number) {
  return VersionTextFromNumber(number) + " (" + std::to_string(number) + ")";
}

// A high surrogate must be followed by a low one, which is then skipped; a low surrogate anywhere
// else fails. The empty text passes.
bool IsWellFormedUtf16(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

// Lone surrogates become U+FFFD in the conversion, so the dump gets valid UTF-8 and escapes quotes
// and control characters.
std::string Quoted(const std::u16string& text) { return Json(Utf16ToUtf8(text)).dump(); }

Inspection Inspect(InputFile& file) {
  Inspection result;
  std::string recordProblem;
  result.contents = ReadMacroFile(file, ProgramVersionNumber(), [&](const RecordInfo& r) {
    // Only the first problem of a complete record is kept; a record left incomplete counts as the
    // cut-short case below.
    if (recordProblem.empty() && r.complete) recordProblem = RecordProblem(r);
  });
  const auto& c = result.contents;
  const auto& h = c.header;
  using S = MacroFileContents::Status;
  // A header that could not be read or needs another version ends the inspection here with that
  // problem alone.
  switch (c.status) {
    case S::HeaderCutShort:
      result.problem = "cut short: the file ends inside the " +
                       std::to_string(kMacroFileHeaderSize) + "-byte header (" +
                       std::to_string(c.fileSize) + " bytes)";
      return result;
    case S::NeedsNewerProgram:
      result.problem = "needs a newer program: the file needs version " +
                       VersionTextFromNumber(h.neededVersion) + ", this program is " +
                       ProgramVersionText();
      return result;
    case S::WriterTooOld:
      result.problem = "writer too old: written by version " +
                       VersionTextFromNumber(h.writerVersion) + ", files older than " +
                       VersionTextFromNumber(kMinFileVersion) + " cannot be read";
      return result;
    case S::Ok: break;
  }
  // One problem only, by precedence: record count, cut short, trailing bytes, header fields, then
  // the first record problem; an empty problem prints as well-formed.
  if (h.recordCount < 0) {
    result.problem = "negative record count " + std::to_string(h.recordCount);
  } else if (c.cutShort) {
    result.problem = "cut short: " + std::to_string(h.recordCount) + " records announced, " +
                     std::to_string(c.actions.size()) + " complete";
  } else if (c.trailingBytes) {
    result.problem = std::to_string(c.trailingBytes) + " bytes after the last of the " +
                     std::to_string(h.recordCount) + " records";
  } else if (auto p = HeaderProblem(h); !p.empty()) {
    result.problem = p;
  } else {
    result.problem = recordProblem;
  }
  return result;
}

void WriteDump(std::ostream& out, const Inspection& inspection) {
  const auto& c = inspection.contents;
  const auto& h = c.header;
  auto onOff = [](uint8_t v) { return v ? "on" : "off"; };
  out << "size:            " << c.fileSize << " bytes\n";
  out << "writer version:  " << VersionLabel(h.writerVersion) << "\n";
  out << "needed version:  " << VersionLabel(h.neededVersion) << "\n";
  // Beyond the two versions, header fields and actions are printed only when the header was
  // accepted.
  if (c.status == MacroFileContents::Status::Ok) {
    out << "monitors:        " << h.desktop.monitorCount << "\n";
    out << "desktop:         left " << h.desktop.left << ", top " << h.desktop.top << ", right "
        << h.desktop.right << ", bottom " << h.desktop.bottom << "\n";
    out << "records:         " << h.recordCount << " announced, " << c.actions.size() << " read\n";
    out << "speed:           " << h.speed << "%\n";
    out << "view filter:     mouse moves " << onOff(h.showMouseMoves) << ", mouse clicks "
        << onOff(h.showMouseClicks) << ", keys " << onOff(h.showKeys) << ", sleeps "
        << onOff(h.showSleeps) << ", window changes " << onOff(h.showFocus) << "\n";
    out << "mouse path:      " << onOff(h.saveMousePath) << "\n";
    out << "path mode:       " << h.pathMode << " (" << PathModeName(h.pathMode) << ")\n";
    out << "repeat count:    " << h.docRepeatCount << "\n";
    out << "relative moves:  " << onOff(h.relativeMouseMove) << "\n";
    for (size_t i = 0; i < c.actions.size(); ++i) {
      const TMacroAction& a = *c.actions[i];
      const char* name = ActionTypeName(a.ActionType());
      // A kind without a name prints as "kind" followed by its number.
      out << "#" << i << " " << (*name ? name : "kind")
          << (*name ? "" : std::to_string(a.ActionType())) << " delay=" << a.fDelay;
      // For these two kinds the delay field carries a timeout and a mode, decoded by
      // TimeoutSeconds and TimeoutModeOf; a mode outside 0 to 3 prints as unknown.
      if (a.ActionType() == atFocusWindow || a.ActionType() == atWaitPixel) {
        static const char* const kModes[] = {"continue", "continue", "restart", "stop"};
        const int mode = TimeoutModeOf(a.fDelay);
        out << " (timeout " << TimeoutSeconds(a.fDelay) << " s, then "
            << (mode >= 0 && mode <= 3 ? kModes[mode] : "unknown") << ")";
      }
      out << " p1=" << a.fParam1 << " p2=" << a.fParam2 << " p3=" << a.fParam3
          << " p4=" << a.fParam4 << " p5=" << a.fParam5 << " count=" << a.fCount
          << " text=" << Quoted(a.fText) << " comment=" << Quoted(a.fComment) << "\n";
    }
  }
  out << (inspection.problem.empty() ? std::string("well-formed")
                                     : "not well-formed: " + inspection.problem)
      << "\n";
}

namespace {

Json KindJson(TActionType kind) {
  const char* name = ActionTypeName(kind);
  // An unnamed kind is written as its number, which ParseKind reads back as a byte value.
  return *name ? Json(name) : Json(static_cast<int>(kind));
}

void PutText(Json& j, const char* key, const std::u16string& text) {
  if (IsWellFormedUtf16(text)) {
    j[key] = Utf16ToUtf8(text);
  } else {
    // Lone surrogates have no UTF-8 form: the code units themselves.
    Json units = Json::array();
    for (char16_t c : text) units.push_back(static_cast<int>(c));
    // e.g. "text" becomes "textUtf16", the key Reader::Text looks for.
    j[std::string(key) + "Utf16"] = std::move(units);
  }
}

}  // namespace

void WriteJson(std::ostream& out, const MacroFileContents& c) {
  const auto& h = c.header;
  Json head;
  head["format"] = kFormat;
  head["writerVersion"] = h.writerVersion;
  head["neededVersion"] = h.neededVersion;
  head["monitors"] = h.desktop.monitorCount;
  head["desktop"] = {{"left", h.desktop.left},
                     {"top", h.desktop.top},
                     {"right", h.desktop.right},
                     {"bottom", h.desktop.bottom}};
  head["speed"] = h.speed;
  head["showMouseMoves"] = h.showMouseMoves != 0;
  head["showMouseClicks"] = h.showMouseClicks != 0;
  head["showKeys"] = h.showKeys != 0;
  head["showSleeps"] = h.showSleeps != 0;
  head["showFocus"] = h.showFocus != 0;
  head["saveMousePath"] = h.saveMousePath != 0;
  head["pathMode"] = h.pathMode;
  head["repeatCount"] = h.docRepeatCount;
  head["relativeMouseMove"] = h.relativeMouseMove != 0;
  // The header is dumped with two-space indent and left open, so the actions can follow as one
  // compact line each without building the whole document.
  std::string text = head.dump(2);
  text.pop_back();  // the closing brace: the actions follow
  while (!text.empty() && text.back() == '\n') text.pop_back();
  out << text << ",\n  \"actions\": [";
  for (size_t i = 0; i < c.actions.size(); ++i) {
    const TMacroAction& a = *c.actions[i];
    Json j;
    j["kind"] = KindJson(a.ActionType());
    j["delay"] = a.fDelay;
    j["param1"] = a.fParam1;
    j["param2"] = a.fParam2;
    j["param3"] = a.fParam3;
    j["param4"] = a.fParam4;
    j["param5"] = a.fParam5;
    j["count"] = a.fCount;
    PutText(j, "text", a.fText);
    PutText(j, "comment", a.fComment);
    out << (i ? ",\n    " : "\n    ") << j.dump();
  }
  // An empty list closes on the same line as its bracket: "actions": [].
  out << (c.actions.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

namespace {

class Reader {
 public:
  // A value that is not an object fails at once, before any key is looked up.
  Reader(const Json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) Fail("expected an object");
  }

  [[noreturn]] void Fail(const std::string& why) const { throw JsonError(where_ + ": " + why); }

  template <class T>
  T Int(const char* key, T fallback) {
    seen_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) return fallback;
    if (!it->is_number_integer()) Field(key, "expected an integer");
    auto v = it->template get<int64_t>();
    if (it->is_number_unsigned()) {
      auto u = it->template get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) Field(key, "out of range");
    }
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<T>::max()))
      Field(key, "out of range");
    return static_cast<T>(v);
  }

  uint8_t Flag(const char* key, bool fallback) {
    seen_.insert(key);
    auto it = j_.find(key);
    // A missing flag becomes 0 or 1 from the fallback.
    if (it == j_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    Field(key, "expected true or false");
  }

  std::u16string Text(const char* key) {
    std::string unitsKey = std::string(key) + "Utf16";
    seen_.insert(key);
    seen_.insert(unitsKey);
    auto it = j_.find(key);
    auto units = j_.find(unitsKey);
    // A text comes in one form only: a UTF-8 string or an array of UTF-16 code units, the two
    // forms PutText writes.
    if (it != j_.end() && units != j_.end()) Field(key, "given both as text and as code units");
    if (it != j_.end()) {
      if (!it->is_string()) Field(key, "expected a string");
      std::u16string text = Utf8ToUtf16(it->get_ref<const std::string&>());
      // The limit counts UTF-16 units after conversion, not UTF-8 bytes.
      if (text.size() > kMaxTextUnits) Field(key, "too long for a macro file");
      return text;
    }
    // Neither key present gives an empty text.
    if (units == j_.end()) return {};
    if (units->size() > kMaxTextUnits) Field(unitsKey.c_str(), "too long for a macro file");
    if (!units->is_array()) Field(unitsKey.c_str(), "expected an array of code units");
    std::u16string out;
    for (const auto& u : *units) {
      // Any value from 0 to 65535 is kept as it is, lone surrogates included, so such a text comes
      // back unchanged.
      if (!u.is_number_integer() || u.get<int64_t>() < 0 || u.get<int64_t>() > 0xFFFF)
        Field(unitsKey.c_str(), "code units are integers 0 to 65535");
      out.push_back(static_cast<char16_t>(u.get<int64_t>()));
    }
    return out;
  }

  // Marks the key as known and returns a pointer into the JSON the caller holds, or null when
  // absent; the pointer is valid only while that JSON lives.
  const Json* Member(const char* key) {
    seen_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  // Every key must be one this program knows: a typo must not pass silently.
  void NoOthers() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!seen_.count(it.key())) Fail("unknown field \"" + it.key() + "\"");
  }

 private:
  [[noreturn]] void Field(const char* key, const std::string& why) const {
    throw JsonError(where_ + "." + key + ": " + why);
  }

  // A reference: the Reader must not outlive the JSON it reads.
  const Json& j_;
  std::string where_;
  // Keys asked for so far, present or not; NoOthers checks the object against this set, so it must
  // run after every read.
  std::set<std::string> seen_;
};

// A name must match an entry of kActionKinds exactly, case included; a number is taken as one
// byte, so 200 and -56 give the same kind.
TActionType ParseKind(const Json& j, const std::string& where) {
  if (j.is_string()) {
    for (const ActionKindInfo& k : kActionKinds)
      if (j.get_ref<const std::string&>() == k.name) return k.kind;
    throw JsonError(where + ".kind: unknown kind \"" + j.get<std::string>() + "\"");
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v >= -128 && v <= 255)
      return static_cast<TActionType>(static_cast<int8_t>(static_cast<uint8_t>(v)));
  }
  throw JsonError(where + ".kind: expected a kind name or a byte value");
}

}  // namespace

BuiltFile ParseJson(std::string_view text) {
  Json root;
  try {
    // Parse errors are rethrown as JsonError, the one exception type ParseJson throws for bad
    // input.
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw JsonError(std::string("not valid JSON: ") + e.what());
  }
  BuiltFile built;
  MacroFileHeader& h = built.header;
  Reader r(root, "$");
  // A missing format is accepted; a present one must match exactly.
  if (const Json* format = r.Member("format"); format && *format != kFormat)
    r.Fail(std::string("format is not \"") + kFormat + "\"");
  // Missing header fields take defaults: this program's version as writer, the minimum readable
  // version as needed, one monitor, speed 100 and the flag values below.
  h.writerVersion = r.Int<int32_t>("writerVersion", ProgramVersionNumber());
  h.neededVersion = r.Int<int32_t>("neededVersion", kMinFileVersion);
  h.desktop.monitorCount = r.Int<int32_t>("monitors", 1);
  // The desktop fields are read only when the object is present, and its own NoOthers refuses
  // unknown keys inside it.
  if (const Json* d = r.Member("desktop")) {
    Reader dr(*d, "$.desktop");
    h.desktop.left = dr.Int<int32_t>("left", 0);
    h.desktop.top = dr.Int<int32_t>("top", 0);
    h.desktop.right = dr.Int<int32_t>("right", 0);
    h.desktop.bottom = dr.Int<int32_t>("bottom", 0);
    dr.NoOthers();
  }
  h.speed = r.Int<int32_t>("speed", 100);
  h.showMouseMoves = r.Flag("showMouseMoves", true);
  h.showMouseClicks = r.Flag("showMouseClicks", true);
  h.showKeys = r.Flag("showKeys", false);
  h.showSleeps = r.Flag("showSleeps", true);
  h.showFocus = r.Flag("showFocus", true);
  h.saveMousePath = r.Flag("saveMousePath", true);
  h.pathMode = r.Int<int32_t>("pathMode", 0);
  h.docRepeatCount = r.Int<uint16_t>("repeatCount", 1);
  h.relativeMouseMove = r.Flag("relativeMouseMove", false);
  // Fetched before NoOthers so "actions" counts as a known key.
  const Json* actions = r.Member("actions");
  r.NoOthers();
  if (actions) {
    if (!actions->is_array()) r.Fail("actions: expected an array");
    built.actions.reserve(actions->size());
    for (size_t i = 0; i < actions->size(); ++i) {
      std::string where = "$.actions[" + std::to_string(i) + "]";
      const Json& aj = (*actions)[i];
      Reader ar(aj, where);
      auto a = std::make_unique<TMacroAction>();
      // Without a kind, and for a missing delay, the action keeps the values a new TMacroAction
      // has.
      if (const Json* kind = ar.Member("kind")) a->SetActionType(ParseKind(*kind, where));
      a->fDelay = ar.Int<int32_t>("delay", a->fDelay);
      a->fParam1 = ar.Int<int32_t>("param1", 0);
      a->fParam2 = ar.Int<int32_t>("param2", 0);
      a->fParam3 = ar.Int<int32_t>("param3", 0);
      a->fParam4 = ar.Int<int32_t>("param4", 0);
      a->fParam5 = ar.Int<int32_t>("param5", 0);
      // count defaults to 1, the five parameters to 0.
      a->fCount = ar.Int<int32_t>("count", 1);
      a->fText = ar.Text("text");
      a->fComment = ar.Text("comment");
      ar.NoOthers();
      built.actions.push_back(std::move(a));
    }
  }
  // Refused when the number of actions would not fit a signed 32-bit count.
  if (built.actions.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw JsonError("$.actions: too many actions");
  return built;
}

}  // namespace tv::tvx
