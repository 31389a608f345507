// A box that its owner draws into: every paint hands the owner a canvas whose brush is solid in
// the box's colour (button face) and whose font is the box's, drawing without anti-aliasing.
#pragma once

#include <QWidget>

class QPainter;

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // The box's own colour: its background and the canvas brush.
    QColor Color() const;

signals:
    // Raised on every paint, after the box's area has been cleared to its colour.
    void OnPaint(TPaintBox* Sender, QPainter& Canvas);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The box's font drawn without anti-aliasing, kept between paints so its glyphs stay cached.
    QFont CanvasFont;
};
