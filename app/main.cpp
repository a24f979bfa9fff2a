/*
 * Starts the Qt application, runs the viewer's setup and hands the arguments after the program
 * name to the delegate.
 */
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/ViewerSetup.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    setUpViewer();
    VRNAppDelegate delegate;
    QStringList files = QApplication::arguments().mid(1);
    delegate.applicationDidFinishLaunching(files);
    return QApplication::exec();
}
