#pragma once

// Names the application, loads its resources and registers the viewer's services with the layers below it:
// the user defaults, the preferences read access and the missing-font sink. Once, after the QApplication.
void setUpViewer();
