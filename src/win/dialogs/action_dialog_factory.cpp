// Which dialog class edits which kind, and the dialogs' pictures.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "win/dialogs/input_dlgs.h"
#include "win/dialogs/key_dlg.h"
#include "win/dialogs/wait_dlgs.h"

namespace tv {

// A Key dialog comes from CreateKeyDlg; every other kind is constructed directly, and every kind
// is built from the same context.
std::unique_ptr<TMacroDlg> CreateActionDialog(ActionDialogKind kind,
                                              const MacroDlgContext& context) {
  switch (kind) {
    case ActionDialogKind::MouseBtn: return std::make_unique<TMouseBtnDlg>(context);
    case ActionDialogKind::MouseMove: return std::make_unique<TMouseMoveDlg>(context);
    case ActionDialogKind::MouseWheel: return std::make_unique<TMouseWheelDlg>(context);
    case ActionDialogKind::Key: return CreateKeyDlg(context);
    case ActionDialogKind::Sleep: return std::make_unique<TSleepDlg>(context);
    case ActionDialogKind::Chars: return std::make_unique<TCharsDlg>(context);
    case ActionDialogKind::Window: return std::make_unique<TWindowDlg>(context);
    case ActionDialogKind::Pixel: return std::make_unique<TPixelDlg>(context);
  }
  // Reached only when `kind` holds a value that no case names; RunActionDialog then returns false.
  return nullptr;
}

namespace {

// Drawing in a 64-unit square mapped onto the picture's rectangle.
class Canvas {
 public:
  // The square uses the shorter side and is anchored at the top-left corner, not centred. For a
  // 100x80 rectangle at (10,20), size_ is 80, so X(64) = 10 + 80 = 90.
  Canvas(HDC dc, const RECT& r) : dc_(dc), left_(r.left), top_(r.top) {
    size_ = std::min(r.right - r.left, r.bottom - r.top);
  }
  // Multiplying before dividing keeps precision. With size_ 80, X(32) = left_ + 2560/64 = left_ +
  // 40.
  int X(int u) const { return left_ + u * size_ / 64; }
  int Y(int u) const { return top_ + u * size_ / 64; }
  // Lengths (pen widths, radii, font heights) never drop below one pixel. With size_ 20, L(2) =
  // 40/64 = 0, which becomes 1.
  int L(int u) const { return std::max(1, u * size_ / 64); }
  void Pen(COLORREF color, int width) {
    pen_.reset(CreatePen(PS_SOLID, L(width), color));
    SelectObject(dc_, pen_.get());
  }
  void Brush(COLORREF color) {
    brush_.reset(CreateSolidBrush(color));
    SelectObject(dc_, brush_.get());
  }
  // Later shapes draw outline only; brush_ stays held until it is replaced or the canvas ends.
  void NoBrush() { SelectObject(dc_, GetStockObject(NULL_BRUSH)); }
  void RoundRect(int l, int t, int r, int b, int radius) {
    ::RoundRect(dc_, X(l), Y(t), X(r), Y(b), L(radius), L(radius));
  }
  void Rect(int l, int t, int r, int b) { ::Rectangle(dc_, X(l), Y(t), X(r), Y(b)); }
  void Ellipse(int l, int t, int r, int b) { ::Ellipse(dc_, X(l), Y(t), X(r), Y(b)); }
  void Line(int x1, int y1, int x2, int y2) {
    MoveToEx(dc_, X(x1), Y(y1), nullptr);
    LineTo(dc_, X(x2), Y(y2));
  }
  void Polygon(std::initializer_list<POINT> units) {
    std::vector<POINT> pts;
    for (POINT p : units) pts.push_back({X(p.x), Y(p.y)});
    ::Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
  }
  void Text(const wchar_t* text, int l, int t, int r, int b, int height, bool bold) {
    // The negative height asks GDI for a character height, not a cell height. The font exists only
    // for this one DrawTextW call.
    HFONT font = CreateFontW(-L(height), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI");
    HGDIOBJ old = SelectObject(dc_, font);
    SetBkMode(dc_, TRANSPARENT);
    RECT rc{X(l), Y(t), X(r), Y(b)};
    DrawTextW(dc_, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc_, old);
    DeleteObject(font);
  }
  // Putting stock objects back leaves pen_ and brush_ unselected, so their deleters, which run
  // after this body, free objects the DC no longer uses.
  ~Canvas() {
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  }

 private:
  struct GdiDeleter {
    void operator()(HGDIOBJ h) const {
      if (h) DeleteObject(h);
    }
  };
  HDC dc_;
  int left_, top_, size_;
  std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiDeleter> pen_, brush_;
};

constexpr COLORREF kInk = RGB(60, 64, 72);
constexpr COLORREF kBody = RGB(236, 239, 244);
constexpr COLORREF kAccent = RGB(0, 120, 215);

// Draws the body, the divider between the buttons and the split between them. Highlight 0 fills
// the left button; the wheel is accent-coloured for 1 and ink-coloured otherwise.
void Mouse(Canvas& c, int highlight) {  // 0 left button, 1 wheel, 2 none
  c.Pen(kInk, 2);
  c.Brush(kBody);
  c.RoundRect(18, 8, 46, 56, 24);
  c.Line(18, 26, 46, 26);
  c.Line(32, 9, 32, 26);
  if (highlight == 0) {
    c.Brush(kAccent);
    c.Polygon({{20, 24}, {20, 16}, {24, 11}, {30, 9}, {30, 24}});
  }
  c.Brush(highlight == 1 ? kAccent : kInk);
  c.RoundRect(29, 13, 35, 22, 4);
}

}  // namespace

// A kind with no case draws nothing. The canvas restores the stock pen and brush when it goes out
// of scope.
void DrawDialogPicture(HDC dc, const RECT& r, ActionDialogKind kind) {
  Canvas c(dc, r);
  switch (kind) {
    case ActionDialogKind::MouseBtn: Mouse(c, 0); break;
    case ActionDialogKind::MouseWheel:
      Mouse(c, 1);
      // Up and down arrows to the right of the mouse stand for scrolling.
      c.Pen(kAccent, 3);
      c.Line(52, 10, 52, 26);
      c.Brush(kAccent);
      c.Polygon({{48, 12}, {56, 12}, {52, 6}});
      c.Polygon({{48, 24}, {56, 24}, {52, 30}});
      break;
    case ActionDialogKind::MouseMove:
      c.Pen(kAccent, 3);
      c.NoBrush();
      // A trail from the dot at the lower left runs to the pointer drawn over it.
      c.Line(10, 52, 40, 22);
      c.Pen(kInk, 2);
      c.Brush(RGB(255, 255, 255));
      c.Polygon({{36, 14}, {36, 50}, {44, 42}, {50, 54}, {55, 51}, {49, 40}, {60, 40}});
      c.Brush(kAccent);
      c.Ellipse(6, 48, 14, 56);
      break;
    case ActionDialogKind::Key:
      c.Pen(kInk, 2);
      c.Brush(kBody);
      c.RoundRect(10, 12, 54, 54, 10);
      c.NoBrush();
      // An unfilled inner face, so the key's body colour shows through behind the letter.
      c.RoundRect(15, 15, 49, 45, 6);
      c.Text(L"A", 15, 15, 49, 45, 22, true);
      break;
    case ActionDialogKind::Sleep:
      c.Pen(kInk, 3);
      c.Brush(kBody);
      c.Ellipse(8, 8, 56, 56);
      c.Pen(kInk, 3);
      // The hour hand points up; the minute hand below it is accent-coloured.
      c.Line(32, 32, 32, 16);
      c.Pen(kAccent, 3);
      c.Line(32, 32, 44, 38);
      break;
    case ActionDialogKind::Chars:
      c.Pen(kInk, 2);
      c.Brush(RGB(255, 255, 255));
      c.Rect(6, 16, 58, 48);
      // The text rectangle stops at 52, so the text stays left of the caret line drawn there.
      c.Text(L"Abc", 6, 16, 52, 48, 20, false);
      c.Pen(kAccent, 2);
      c.Line(52, 21, 52, 43);
      break;
    case ActionDialogKind::Window:
      c.Pen(kInk, 2);
      c.Brush(RGB(255, 255, 255));
      c.Rect(6, 10, 58, 54);
      c.Brush(kAccent);
      c.Rect(6, 10, 58, 20);
      c.Brush(RGB(224, 252, 255));
      c.Rect(12, 26, 52, 48);
      break;
    case ActionDialogKind::Pixel: {
      c.Pen(RGB(180, 184, 190), 1);
      static constexpr COLORREF kCells[4] = {RGB(224, 252, 255), RGB(255, 225, 214),
                                             RGB(233, 255, 193), RGB(255, 248, 163)};
      // A 4x4 grid of 12-unit cells spanning 8..56. The colour index (row+col)%4 makes diagonal
      // bands; for example row 1, col 2 takes kCells[3].
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
          c.Brush(kCells[(row + col) % 4]);
          c.Rect(8 + col * 12, 8 + row * 12, 20 + col * 12, 20 + row * 12);
        }
      c.Pen(kInk, 3);
      c.NoBrush();
      // A thick frame around the cell at row 1, col 1 (20..32).
      c.Rect(20, 20, 32, 32);
      c.Pen(kInk, 4);
      // A lens with its handle, partly over the grid.
      c.Ellipse(30, 30, 54, 54);
      c.Line(50, 50, 60, 60);
      break;
    }
  }
}

}  // namespace tv
