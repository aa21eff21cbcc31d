/*
 * Holds the fuse grid model: a fixed 30 by 50 cell array (0 or 1 a fuse value, kNoFuse none), the
 * area in use, and the focused cell. The size setters rebuild the area through ResetArea. Key,
 * focus and mouse handlers move the focus or change cells, then end in DrawAll, which repaints and
 * reports the focus through OnCurrentChange. Edits go out through OnChange. A move that would
 * leave the area or a row's fuses fires an edge event instead, so the owner can scroll. Clicks hit
 * nothing until SetCellSize gives a nonzero size.
 */
#include "fusemap/pal_show_box.h"

#include <algorithm>

namespace burnmark {

PalShowBox::PalShowBox() { ResetArea(); }

void PalShowBox::SetArrValue(int32_t row, int32_t col, int32_t v) {
    // A cell outside the array, or a value outside 0..2, is dropped without notice.
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols || v < 0 || v > kNoFuse) return;
    cells_[row][col] = v;
}

int32_t PalShowBox::ReadArrValue(int32_t row, int32_t col) const {
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols) return 0;
    return cells_[row][col];
}

void PalShowBox::ResetArea() {
    // Every cell becomes no fuse, then only the area is zeroed: a 10 by 6 area clears rows 0..5,
    // columns 0..9.
    for (auto& row : cells_) row.fill(kNoFuse);
    for (int32_t r = 0; r < collsH_; ++r) std::fill_n(cells_[r].begin(), collsW_, 0);
    // The focus never lies outside the area, so that no key reaches a cell
    // beyond it.
    focusX_ = std::min(focusX_, collsW_ - 1);
    focusY_ = std::min(focusY_, collsH_ - 1);
}

void PalShowBox::SetWColls(int32_t n) {
    // The test refuses n equal to kMaxCols, so at most 49 columns are ever in use.
    if (n < 1 || n >= kMaxCols) return;
    collsW_ = n;
    ResetArea();
    Repaint();
}

void PalShowBox::SetHColls(int32_t n) {
    if (n < 1 || n >= kMaxRows) return;
    collsH_ = n;
    ResetArea();
    Repaint();
}

void PalShowBox::SetFocusX(int32_t n) {
    // An out-of-area column is ignored, and DrawAll is then skipped too.
    if (n < 0 || n >= collsW_) return;
    focusX_ = n;
    DrawAll();
}

void PalShowBox::SetFocusY(int32_t n) {
    if (n < 0 || n >= collsH_) return;
    focusY_ = n;
    DrawAll();
}

void PalShowBox::SetCellSize(int32_t width, int32_t height) {
    cellW_ = std::max(0, width);
    cellH_ = std::max(0, height);
    Repaint();
}

void PalShowBox::DrawAll() {
    Repaint();
    if (OnCurrentChange) OnCurrentChange(focusX_, focusY_);
}

void PalShowBox::Repaint() {
    if (OnRepaint) OnRepaint();
}

void PalShowBox::FocusIn() {
    focused_ = true;
    Repaint();
}

void PalShowBox::Exit() {
    focused_ = false;
    Repaint();
}

void PalShowBox::ToggleFocused() {
    // Indexing unchecked relies on the focus staying inside the area.
    int32_t& cell = cells_[focusY_][focusX_];
    if (cell == kNoFuse) return;
    cell = cell == 0 ? 1 : 0;
    if (OnChange) OnChange(focusX_, focusY_, cell);
}

void PalShowBox::KeyDown(Key key) {
    switch (key) {
        case Key::Left:
            // From column 0 the focus stays put, and OnLeftEvent lets the owner scroll left.
            if (--focusX_ < 0) {
                focusX_ = 0;
                if (OnLeftEvent) OnLeftEvent(0, focusY_);
            }
            break;
        case Key::Right:
            if (focusX_ == collsW_ - 1) {
                if (OnRightEvent) OnRightEvent(focusX_, focusY_);
                return;
            }
            // A no-fuse neighbour marks the end of a shorter row, so the focus stays.
            if (cells_[focusY_][focusX_ + 1] == kNoFuse) {
                if (OnRowEndEvent) OnRowEndEvent(focusX_, focusY_);
                return;
            }
            ++focusX_;
            break;
        case Key::Up:
            if (--focusY_ < 0) {
                focusY_ = 0;
                if (OnBarUpEvent) OnBarUpEvent(focusX_, 0);
            }
            break;
        case Key::Down:
            // The focus moves down only onto a fuse inside the area; otherwise the owner is told.
            if (focusY_ + 1 < collsH_ && cells_[focusY_ + 1][focusX_] != kNoFuse) {
                ++focusY_;
            } else if (OnBarDownEvent) {
                OnBarDownEvent(focusX_, focusY_);
            }
            break;
        case Key::Enter:
        case Key::Space:
            // The focus then advances like typing. The nested KeyDown also runs DrawAll, so the
            // owner sees two repaints.
            ToggleFocused();
            KeyDown(Key::Right);
            break;
        case Key::Zero:
        case Key::One: {
            int32_t& cell = cells_[focusY_][focusX_];
            if (cell != kNoFuse) {
                cell = key == Key::One ? 1 : 0;
                if (OnChange) OnChange(focusX_, focusY_, cell);
                KeyDown(Key::Right);
            }
            break;
        }
        case Key::Home:
            focusX_ = 0;
            break;
        case Key::End: {
            const auto& row = cells_[focusY_];
            // In a row whose fuses end at column 7 (no fuse at 8), first lands on 8, so the focus
            // goes to 7.
            const auto first = std::find(row.begin(), row.begin() + collsW_, kNoFuse);
            // A row that starts with no fuse keeps the focus on its first cell.
            focusX_ = std::max<int32_t>(0, static_cast<int32_t>(first - row.begin()) - 1);
            break;
        }
        case Key::PageUp:
            // Only from row 0 does PageUp ask the owner for the previous page.
            if (focusY_ > 0) {
                focusY_ = 0;
            } else if (OnPageUpEvent) {
                OnPageUpEvent(focusX_, focusY_);
            }
            break;
        case Key::PageDown:
            if (focusY_ == collsH_ - 1) {
                if (OnPageDownEvent) OnPageDownEvent(focusX_, focusY_);
            } else {
                int32_t first = 0;
                while (first < collsH_ && cells_[first][focusX_] != kNoFuse) ++first;
                focusY_ = std::max<int32_t>(0, first - 1);
            }
            break;
        case Key::Other:
            break;
    }
    DrawAll();
}

bool PalShowBox::CellAt(int32_t px, int32_t py, int32_t& col, int32_t& row) const {
    if (cellW_ <= 0 || cellH_ <= 0) return false;
    // With 16 by 12 cells, a click at px 35 gives column (35-3)/16 = 2.
    if (px < kCellOrigin || py < kCellOrigin) return false;
    col = (px - kCellOrigin) / cellW_;
    row = (py - kCellOrigin) / cellH_;
    return col < collsW_ && row < collsH_;
}

bool PalShowBox::FocusCellAt(int32_t px, int32_t py) {
    int32_t col = 0, row = 0;
    if (!CellAt(px, py, col, row)) return false;
    focusX_ = col;
    focusY_ = row;
    focused_ = true;
    return true;
}

bool PalShowBox::MouseLDown(int32_t px, int32_t py) {
    if (!FocusCellAt(px, py)) return false;
    DrawAll();
    return true;
}

bool PalShowBox::DMouseDown(int32_t px, int32_t py) {
    if (!FocusCellAt(px, py)) return false;
    // OnChange fires before DrawAll reports the new focus.
    ToggleFocused();
    DrawAll();
    return true;
}

}  // namespace burnmark
