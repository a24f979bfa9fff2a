#pragma once

#include <QImage>
#include <QWidget>

// A picture in a panel: centred, scaled down to fit and never up, as an image view does.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    [[nodiscard]] const QImage &image() const { return _image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _image;
};
