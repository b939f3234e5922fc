#pragma once
// COM as the program uses it: a thread's apartment, interface pointers, BSTRs and VARIANTs that
// free themselves.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace tv {

// COM on the calling thread (a single-threaded apartment) for the object's lifetime. A thread
// that is already in another kind of apartment stays there, and nothing is undone at the end.
class ComApartment {
 public:
  ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialized_;
};

// An interface pointer that holds one reference.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr& operator=(ComPtr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For a call that hands out a new reference.
  T** Put() {
    Reset();
    return &p_;
  }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  // Another interface of the same object; null when it has none.
  template <typename U>
  ComPtr<U> As(const IID& iid) const {
    ComPtr<U> out;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(out.Put()));
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A BSTR made from (or handed out as) the core's UTF-16 text.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text)
      : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
  // For a call that hands out a new string.
  BSTR* Put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  // The string for a caller that frees it.
  BSTR Release() { return std::exchange(b_, nullptr); }
  std::u16string Text() const { return TextOf(b_); }

  static std::u16string TextOf(BSTR b) {
    if (!b) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
  }

 private:
  BSTR b_ = nullptr;
};

// A VARIANT that is cleared when it goes.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  explicit Variant(std::u16string_view text) : Variant() {
    v_.vt = VT_BSTR;
    v_.bstrVal = Bstr(text).Release();
  }
  static Variant Bool(bool value) {
    Variant v;
    v.v_.vt = VT_BOOL;
    v.v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  static Variant Int(LONG value) {
    Variant v;
    v.v_.vt = VT_I4;
    v.v_.lVal = value;
    return v;
  }
  ~Variant() { VariantClear(&v_); }
  Variant(Variant&& o) noexcept : v_(o.v_) { VariantInit(&o.v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  const VARIANT& get() const { return v_; }
  VARIANT& get() { return v_; }
  // For a call that fills in a new value.
  VARIANT* Put() {
    VariantClear(&v_);
    return &v_;
  }
  bool IsText() const { return v_.vt == VT_BSTR; }
  // The text of a string; empty for any other kind of value.
  std::u16string Text() const { return IsText() ? Bstr::TextOf(v_.bstrVal) : std::u16string(); }

 private:
  VARIANT v_;
};

}  // namespace tv
