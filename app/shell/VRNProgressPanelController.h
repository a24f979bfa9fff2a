#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDialog;
namespace Ui {
class ProgressPanel;
}

// The panel that shows how far a load has come. The load runs on the main thread without returning to the event
// loop, so every change repaints the panel at once.
class VRNProgressPanelController : public QObject {
    Q_OBJECT
public:
    static VRNProgressPanelController &sharedProgressController();
    ~VRNProgressPanelController() override;

    void showWindow(QObject *sender);
    void setStatus(const QString &status, double value);
    // Shows the panel for work that has no count: the indicator runs without a value.
    void showBusy(const QString &status);
    void setValue(double value);
    void close();

    [[nodiscard]] double value() const { return _value; }
    [[nodiscard]] QString status() const { return _status; }
    [[nodiscard]] bool isBusy() const { return _busy; }
    [[nodiscard]] bool isVisible() const;
    // Made with the first showWindow.
    [[nodiscard]] QDialog *window() const { return _window.get(); }

signals:
    // Every value the indicator is given, in order.
    void valueChanged(double value);
    void closed();

private:
    VRNProgressPanelController() = default;
    void loadWindow();
    static void repaint();

    std::unique_ptr<QDialog> _window;
    std::unique_ptr<Ui::ProgressPanel> _ui;
    double _value = 0;
    QString _status;
    bool _busy = false;
};
