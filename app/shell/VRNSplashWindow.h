#pragma once

#include <QWidget>

// The splash panel, also the About panel: a frameless window above the others that any key press or mouse click
// hides at once.
class VRNSplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit VRNSplashWindow(const QString &versionInfo);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The splash's content: an orange card with a brown edge, the program's name and its version.
class VRNSplashView : public QWidget {
    Q_OBJECT
public:
    VRNSplashView(const QString &versionInfo, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _versionInfo;
};
