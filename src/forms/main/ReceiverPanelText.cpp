#include "ReceiverPanelText.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <vector>

namespace ReceiverPanel {

namespace {

// Room beside a piece's advance for glyphs that reach beyond it.
constexpr int PieceMargin = 8;
// Pieces are few (digits and the words of the views' lines); a bound keeps odd texts from piling up.
constexpr qsizetype MaxPieces = 512;
// Texts on which a font must give the same pixels from pieces as whole: every digit beside every other, and
// numbers in the views' own lines.
const QString SampleTexts[] = {
    QStringLiteral("00112233445566778899 0246813579 9753186420 1470258036"),
    QStringLiteral("定位精度：样本 3600"),
    QStringLiteral("CEP50 0.98 m"),
    QStringLiteral("高程 -12.3 ~ 45.6 m"),
    QStringLiteral("语句统计（近 10 秒）：1234 字节/秒，校验错 5"),
    QStringLiteral("航向 359.9°"),
    QStringLiteral("0.1 节  0.2 km/h"),
    QStringLiteral("非GP发送方 7"),
    QStringLiteral("串口 /dev/ttyUSB0 未打开"),
};

bool WholePixels(double value) {
    return value == std::floor(value);
}

int DotsPerMetre(int dpi) {
    return qRound(dpi / 0.0254);
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Each digit alone, and the runs of other characters between them.
std::vector<QString> PieceTexts(const QString& text) {
    std::vector<QString> pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at + 1;
        if (!IsDigit(text[at]))
            while (end < text.size() && !IsDigit(text[end]))
                ++end;
        pieces.push_back(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

// A piece's drawn pixels onto the image, its top-left corner at the given point and cut at the image's edges; both
// premultiplied, zero where nothing is drawn.
void Overlay(QImage& image, const QImage& piece, QPoint at) {
    const QRect covered = QRect(at, piece.size()) & image.rect();
    const qsizetype imageLine = image.bytesPerLine(), pieceLine = piece.bytesPerLine();
    uchar* imageBits = image.bits();
    const uchar* pieceBits = piece.constBits();
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(pieceBits + (y - at.y()) * pieceLine);
        auto* target = reinterpret_cast<QRgb*>(imageBits + y * imageLine);
        for (int x = covered.left(); x <= covered.right(); ++x)
            if (const QRgb pixel = source[x - at.x()]) target[x] = pixel;
    }
}

} // namespace

void TTextCells::BeginPaint(const QPainter& painter) {
    const QPaintDevice& device = *painter.device();
    Copying = (painter.font().styleStrategy() & QFont::NoAntialias) && device.devicePixelRatio() == 1;
    const QSize dpi(device.logicalDpiX(), device.logicalDpiY());
    if (painter.font() == Font && painter.renderHints() == Hints && dpi == Dpi) return;
    Cells.clear();
    Pieces.clear();
    FirstPaint = true;
    Font = painter.font();
    Hints = painter.renderHints();
    Dpi = dpi;
    Composing.reset();
}

void TTextCells::Draw(QPainter& painter, QRect cell, const QString& text, const QColor& color, int alignment) {
    const QTransform& transform = painter.deviceTransform();
    if (!Copying || transform.type() > QTransform::TxTranslate || !WholePixels(transform.dx()) ||
        !WholePixels(transform.dy())) {
        painter.setPen(color);
        painter.drawText(cell, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    const TKey key{text, color.rgba(), cell.size(), alignment};
    auto found = Cells.find(key);
    if (found == Cells.end()) found = Cells.insert(key, Render(key));
    found->Drawn = true;
    const TGlyphs& glyphs = found->Glyphs;
    if (!glyphs.Image.isNull()) painter.drawImage(cell.topLeft() + glyphs.Offset, glyphs.Image);
}

void TTextCells::EndPaint() {
    FirstPaint = false;
    Cells.removeIf([](const auto& cell) { return !cell.value().Drawn; });
    for (TCell& cell : Cells)
        cell.Drawn = false;
}

TTextCells::TCell TTextCells::Render(const TKey& key) {
    const bool composable = key.Alignment == Qt::AlignLeft && std::any_of(key.Text.begin(), key.Text.end(), IsDigit);
    if (composable && !FirstPaint && ComposesExactly())
        if (std::optional<TGlyphs> glyphs = Compose(key)) return {*glyphs};
    return {Cropped(DrawWhole(key.Size, key.Text, key.Color, key.Alignment))};
}

// Only the glyphs' extent is kept, so each paint copies as few pixels as it can.
TTextCells::TGlyphs TTextCells::Cropped(const QImage& image) {
    const int width = image.width(), height = image.height();
    std::vector<QRgb> columns(std::size_t(width), 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb rowInk = 0;
        for (int x = 0; x < width; ++x) {
            columns[std::size_t(x)] |= row[x];
            rowInk |= row[x];
        }
        if (rowInk == 0) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return {};
    const auto inked = [](QRgb pixel) { return pixel != 0; };
    const int left = int(std::find_if(columns.begin(), columns.end(), inked) - columns.begin());
    const int right = width - 1 - int(std::find_if(columns.rbegin(), columns.rend(), inked) - columns.rbegin());
    const QRect drawn(QPoint(left, top), QPoint(right, bottom));
    return {image.copy(drawn), drawn.topLeft()};
}

QImage TTextCells::Canvas(QSize size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    // Premultiplied pixels are zero exactly where nothing is drawn.
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(DotsPerMetre(Dpi.width()));
    image.setDotsPerMeterY(DotsPerMetre(Dpi.height()));
    return image;
}

QImage TTextCells::DrawWhole(QSize size, const QString& text, QRgb color, int alignment, int x) const {
    QImage image = Canvas(size);
    if (image.isNull()) return image;
    QPainter painter(&image);
    painter.setRenderHints(Hints);
    painter.setFont(Font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(image.rect().adjusted(x, 0, 0, 0), alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return image;
}

std::optional<TTextCells::TGlyphs> TTextCells::Compose(const TKey& key) {
    // Where each piece's pixels go, cut at the cell's edges, and the extent of them all.
    std::vector<std::pair<QImage, QPoint>> placed;
    QRect extent;
    int x = 0;
    for (const QString& text : PieceTexts(key.Text)) {
        if (x - PieceMargin >= key.Size.width()) break;
        const TPiece* piece = Piece(text, key.Color, key.Size.height());
        if (!piece) return std::nullopt;
        const QPoint at = piece->Glyphs.Offset + QPoint(x, 0);
        const QRect shown = QRect(at, piece->Glyphs.Image.size()) & QRect(QPoint(), key.Size);
        if (!shown.isEmpty()) {
            placed.emplace_back(piece->Glyphs.Image, at);
            extent |= shown;
        }
        x += piece->Advance;
    }
    if (extent.isEmpty()) return TGlyphs{};
    QImage image(extent.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return TGlyphs{};
    image.fill(Qt::transparent);
    for (const auto& [glyphs, at] : placed)
        Overlay(image, glyphs, at - extent.topLeft());
    return TGlyphs{image, extent.topLeft()};
}

const TTextCells::TPiece* TTextCells::Piece(const QString& text, QRgb color, int height) {
    const TKey key{text, color, QSize(0, height), Qt::AlignLeft};
    auto found = Pieces.find(key);
    if (found == Pieces.end()) {
        if (Pieces.size() >= MaxPieces) Pieces.clear();
        // A piece stands apart only where its own font draws every character, at a whole-pixel advance: another
        // font would move the line's baseline, a fraction would move the glyphs after it. A tab moves on to a stop
        // counted from where the whole text begins.
        const QImage device = Canvas({1, 1});
        const QFontMetricsF metrics(Font, &device);
        const double advance = metrics.horizontalAdvance(text);
        const bool ownFont = std::all_of(text.begin(), text.end(),
                                         [&](QChar c) { return c.isPrint() && !c.isSurrogate() && metrics.inFont(c); });
        TPiece piece;
        if (ownFont && WholePixels(advance)) {
            piece.Advance = int(advance);
            piece.Glyphs =
                Cropped(DrawWhole({piece.Advance + 2 * PieceMargin, height}, text, color, Qt::AlignLeft, PieceMargin));
            piece.Glyphs.Offset.rx() -= PieceMargin;
            piece.Usable = true;
        }
        found = Pieces.insert(key, piece);
    }
    return found->Usable ? &*found : nullptr;
}

bool TTextCells::ComposesExactly() {
    if (Composing) return *Composing;
    // Every box draws in the same few fonts: each is tried once for them all.
    static QHash<QString, bool> tried;
    QString font = Font.key();
    for (const int setting :
         {int(Font.hintingPreference()), int(Font.kerning()), int(Hints), Dpi.width(), Dpi.height()})
        font += u' ' + QString::number(setting);
    const auto found = tried.constFind(font);
    if (found != tried.constEnd()) return *(Composing = *found);
    const QSize size(800, 13);
    Composing = std::all_of(std::begin(SampleTexts), std::end(SampleTexts), [&](const QString& text) {
        const TKey key{text, qRgb(0, 0, 0), size, Qt::AlignLeft};
        const std::optional<TGlyphs> pieces = Compose(key);
        return pieces ? *pieces == Cropped(DrawWhole(size, text, key.Color, key.Alignment)) : text != SampleTexts[0];
    });
    tried.insert(font, *Composing);
    return *Composing;
}

} // namespace ReceiverPanel
