// The window toolkit's start: where it cannot start its platform (no display,
// a display that cannot be opened) it would end the program with an abort and
// several lines of its own; the program says in one line what is missing and
// ends with status 1 instead.
#pragma once

#include <QApplication>
#include <memory>

namespace burnmark {

// Makes the application object. Does not return when the platform cannot be
// started.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

}  // namespace burnmark
