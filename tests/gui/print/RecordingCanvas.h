#pragma once

#include "gui/print/PageCanvas.h"

#include <vector>

namespace stovix::test {

// A canvas with fixed metrics that keeps what is drawn on it: every character of the default font
// is `charWidth` wide; any other font selected is twice as large in every measure.
class RecordingCanvas : public PageCanvas {
public:
    struct Text {
        int page;
        int x;
        int top;
        QString text;
        bool defaultFont;
        QColor colour;
        int right;  // x plus the text's width
    };
    struct Line {
        int page;
        QPoint from;
        QPoint to;
        PagePen pen;
    };

    PageGeometry geometry{600, 600, 3000, 2400};
    int charWidth = 10;
    int height = 80;
    int leading = 20;

    std::vector<Text> texts;
    std::vector<Line> lines;
    int page = 0;
    bool open = false;

    bool Begin() override
    {
        open = true;
        page = 1;
        return true;
    }
    void End() override { open = false; }
    void NewPage() override { ++page; }
    PageGeometry Geometry() const override { return geometry; }
    void SelectDefaultFont() override { m_scale = 1; }
    void SelectFont(const QString&, int) override { m_scale = 2; }
    int TextWidth(const QString& text) const override { return static_cast<int>(text.size()) * charWidth * m_scale; }
    int TextHeight() const override { return height * m_scale; }
    int InternalLeading() const override { return leading * m_scale; }
    void DrawText(int x, int top, const QString& text) override
    {
        texts.push_back({page, x, top, text, m_scale == 1, m_colour, x + TextWidth(text)});
    }
    void DrawLine(QPoint from, QPoint to, const PagePen& pen) override { lines.push_back({page, from, to, pen}); }
    void SetTextColor(const QColor& colour) override { m_colour = colour; }

private:
    int m_scale = 1;
    QColor m_colour;
};

}  // namespace stovix::test
