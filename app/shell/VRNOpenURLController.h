#pragma once

#include <QObject>

#include <memory>

class QDialog;
class QLineEdit;
namespace Ui {
class OpenURL;
}

// The panel where the user types the address of a movie to open.
class VRNOpenURLController : public QObject {
    Q_OBJECT
public:
    static VRNOpenURLController &sharedOpenURLController();
    ~VRNOpenURLController() override;

    void showWindow(QObject *sender);
    // Opens the typed address as an SWF movie; tells the user when nothing came of it.
    void openURL();
    void cancel();

    // Loaded on first use.
    QDialog *window();
    [[nodiscard]] QLineEdit *inputTextField();

private:
    VRNOpenURLController() = default;

    std::unique_ptr<QDialog> _window;
    std::unique_ptr<Ui::OpenURL> _ui;
};
