#include "macro/macro_action.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "macro/action_kinds.h"
#include "macro/action_pool.h"
#include "macro/byte_stream.h"

namespace tv {

namespace {

// Under AddressSanitizer every action comes from the heap, so that a use after free is still
// reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledActions = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooledActions = false;
#else
constexpr bool kPooledActions = true;
#endif
#else
constexpr bool kPooledActions = true;
#endif

FixedSizePool& ActionPool() {
  // Never destroyed: actions may still be freed while static objects go at exit.
  static FixedSizePool* const pool = new FixedSizePool(sizeof(TMacroAction), alignof(TMacroAction));
  return *pool;
}

}  // namespace

void* TMacroAction::operator new(size_t size) {
  if (!kPooledActions || size != sizeof(TMacroAction)) return ::operator new(size);
  return ActionPool().Allocate();
}

void TMacroAction::operator delete(void* action, size_t size) noexcept {
  if (!kPooledActions || size != sizeof(TMacroAction)) return ::operator delete(action);
  ActionPool().Free(action);
}

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

void TMacroAction::Reset() {
  fParam1 = fParam2 = fParam3 = fParam4 = fParam5 = 0;
  fCount = 1;
  fDelay = 50;
  fText.clear();
  fComment.clear();
}

void TMacroAction::Assign(const TMacroAction& source) {
  if (&source == this) return;
  fActionType = source.fActionType;
  fDelay = source.fDelay;
  fCount = source.fCount;
  fText = source.fText;
  fComment = source.fComment;
  fParam1 = source.fParam1;
  fParam2 = source.fParam2;
  fParam3 = source.fParam3;
  fParam4 = source.fParam4;
  fParam5 = source.fParam5;
}

void TMacroAction::SetActionType(TActionType kind) {
  if (kind == fActionType) return;
  fActionType = kind;
  if (kind == atFocusWindow || kind == atWaitPixel) fDelay = kDefaultTimeoutWord;
}

bool TMacroAction::operator==(const TMacroAction& o) const {
  return fActionType == o.fActionType && fDelay == o.fDelay && fParam1 == o.fParam1 &&
         fParam2 == o.fParam2 && fParam3 == o.fParam3 && fParam4 == o.fParam4 &&
         fParam5 == o.fParam5 && fCount == o.fCount && fText.view() == o.fText.view() &&
         fComment.view() == o.fComment.view();
}

namespace {

// The number of TActionType's enumerators. The switch makes the compiler name a kind added to the
// enumeration, and the assertion below then asks for its row in kActionKinds.
constexpr size_t KindCount() {
  size_t count = 0;
  for (int value = -128; value < 128; ++value) {
    switch (static_cast<TActionType>(value)) {
      case atNone:
      case atMouseMove:
      case atMouseButton:
      case atWheel:
      case atClick:
      case atKey:
      case atKeyPress:
      case atChars:
      case atSleep:
      case atFocusWindow:
      case atWaitPixel:
      case atText: ++count; break;
    }
  }
  return count;
}
static_assert(std::size(kActionKinds) == KindCount(), "every kind has its row in kActionKinds");

void WriteText(ByteWriter& out, const std::u16string& text) {
  out.WriteInt32(static_cast<int32_t>(text.size() * 2));
  if (text.empty()) return;
  if constexpr (std::endian::native == std::endian::little) {
    out.Write(text.data(), text.size() * 2);
  } else {
    for (char16_t c : text) out.WriteUInt16(static_cast<uint16_t>(c));
  }
}

// Reads a field of four bytes. Bytes the data does not hold leave the field's bytes as they
// were, as a short read into the field would.
bool ReadField(ByteReader& in, int32_t& field) {
  if (const uint8_t* p = in.Take(4)) {
    field = GetInt32(p);
    return true;
  }
  uint8_t bytes[4];
  PutInt32(bytes, field);
  size_t got = in.Read(bytes, 4);
  field = GetInt32(bytes);
  return got == 4;
}

// A text of `byteLength` bytes: byteLength div 2 code units, an odd last byte read and dropped.
// Where the data ends early the text holds only the units that were (partly) there: no text
// is ever larger than the data it came from.
bool ReadText(ByteReader& in, int32_t byteLength, ActionString& field) {
  field.clear();
  if (byteLength <= 0) return true;
  std::u16string text;
  const uint64_t length = static_cast<uint32_t>(byteLength);
  const uint64_t available = std::min<uint64_t>(length, in.Remaining());
  const uint64_t units = std::min<uint64_t>(length / 2, (available + 1) / 2);
  text.resize(static_cast<size_t>(units));
  uint64_t got = in.Read(text.data(), static_cast<size_t>(std::min(available, units * 2)));
  if constexpr (std::endian::native == std::endian::big) {
    for (char16_t& c : text) c = static_cast<char16_t>((c >> 8) | (c << 8));
  }
  got += in.Skip(length - got);
  field = std::move(text);
  return got == length;
}

}  // namespace

void TMacroAction::SaveToStream(ByteWriter& out) const {
  // The fixed fields up to the text's length, which is written with the text.
  uint8_t* p = out.Reserve(kActionRecordFixedSize - 4);
  p[0] = static_cast<uint8_t>(fActionType);
  p[1] = p[2] = p[3] = 0;
  PutInt32(p + 4, fDelay);
  PutInt32(p + 8, fParam1);
  PutInt32(p + 12, fParam2);
  PutInt32(p + 16, fParam3);
  PutInt32(p + 20, fParam4);
  PutInt32(p + 24, fParam5);
  PutInt32(p + 28, fCount);
  WriteText(out, fText);
  WriteText(out, fComment);
}

bool TMacroAction::LoadFromStream(ByteReader& in, ActionRecordFacts* facts) {
  int32_t textLength = 0;
  ActionRecordFacts unused;
  if (!facts) facts = &unused;
  *facts = ActionRecordFacts{};
  if (const uint8_t* p = in.Take(kActionRecordFixedSize)) {
    facts->kindPaddingZero = p[1] == 0 && p[2] == 0 && p[3] == 0;
    fActionType = static_cast<TActionType>(static_cast<int8_t>(p[0]));
    fDelay = GetInt32(p + 4);
    fParam1 = GetInt32(p + 8);
    fParam2 = GetInt32(p + 12);
    fParam3 = GetInt32(p + 16);
    fParam4 = GetInt32(p + 20);
    fParam5 = GetInt32(p + 24);
    fCount = GetInt32(p + 28);
    textLength = GetInt32(p + 32);
  } else {
    // Cut short inside the fixed part: field by field, as far as the data goes. Nothing is
    // left for the texts then.
    int32_t kind = static_cast<uint8_t>(fActionType);
    ReadField(in, kind);
    facts->kindPaddingZero = (kind & ~0xFF) == 0;
    fActionType = static_cast<TActionType>(static_cast<int8_t>(kind & 0xFF));
    for (int32_t* field : {&fDelay, &fParam1, &fParam2, &fParam3, &fParam4, &fParam5, &fCount})
      ReadField(in, *field);
    fText.clear();
    fComment.clear();
    return false;
  }
  facts->textLength = textLength;
  bool complete = ReadText(in, textLength, fText);
  int32_t commentLength = 0;
  complete = ReadField(in, commentLength) && complete;
  facts->commentLength = commentLength;
  complete = ReadText(in, commentLength, fComment) && complete;
  return complete;
}

}  // namespace tv
