// Text drawn cell by cell into the receiver views, each cell's pixels kept from one paint to the next.
#pragma once

#include <optional>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace ReceiverPanel {

// Laying text out costs far more than copying its pixels, and most cells read the same from one paint to the next,
// so each cell is rendered once into an image and kept while its text, colour, size and the painter's font stay the
// same. Glyphs drawn without anti-aliasing are wholly opaque or absent, so the copy gives the very pixels drawing
// the text would; any other painter draws the text directly.
//
// The cells that change are mostly numbers beside fixed words. Where the font lays text out glyph by glyph, at
// whole-pixel advances and without kerning, such a cell is put together from pieces drawn once each: every digit
// alone, and the words between the numbers. Whether the font does so is tried on sample texts whenever the font
// changes; where it does not, or a text needs another font for some of its characters, the text is drawn whole.
class TTextCells {
public:
    // Before a paint's first cell: the painter's font, hints and device decide how cells are drawn.
    void BeginPaint(const QPainter& painter);
    // The text on one line, vertically centred in the cell and cut at its edges.
    void Draw(QPainter& painter, QRect cell, const QString& text, const QColor& color, int alignment = Qt::AlignLeft);
    // Forgets the cells not drawn since the previous call, so only what one paint shows is kept.
    void EndPaint();

private:
    struct TKey {
        QString Text;
        QRgb Color;
        QSize Size;
        int Alignment;
        bool operator==(const TKey&) const = default;
        friend size_t qHash(const TKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.Text, key.Color, key.Size.width(), key.Size.height(), key.Alignment);
        }
    };
    // Drawn pixels only, cropped, and where they sit; a null image when nothing shows.
    struct TGlyphs {
        QImage Image;
        QPoint Offset;
        bool operator==(const TGlyphs&) const = default;
    };
    struct TCell {
        TGlyphs Glyphs;
        bool Drawn = true;
    };
    // Part of a cell's text drawn alone; its offset is from where its text starts.
    struct TPiece {
        TGlyphs Glyphs;
        int Advance = 0;
        bool Usable = false; // whether it gives the pixels it would as part of a text drawn whole
    };

    TCell Render(const TKey& key);
    // A transparent image at the painter's resolution.
    QImage Canvas(QSize size) const;
    // The text as one layout, starting x pixels in, on a transparent image of the given size.
    QImage DrawWhole(QSize size, const QString& text, QRgb color, int alignment, int x = 0) const;
    static TGlyphs Cropped(const QImage& image);
    // The cell put together from pieces; none where they might not give the pixels of its text drawn whole.
    std::optional<TGlyphs> Compose(const TKey& key);
    const TPiece* Piece(const QString& text, QRgb color, int height);
    bool ComposesExactly();

    QHash<TKey, TCell> Cells;
    QHash<TKey, TPiece> Pieces; // by text, colour and height
    QFont Font;
    QPainter::RenderHints Hints;
    QSize Dpi;
    bool Copying = false;
    std::optional<bool> Composing; // whether pieces give this font's very pixels, once tried
    // On the first paint in a font every cell is new and drawn whole: trying the font costs more than its few
    // texts, and the window's first paint should come soon. Pieces serve the texts that change after it.
    bool FirstPaint = true;
};

} // namespace ReceiverPanel
