#include <cstdlib>

#include "ui/ErrorReport.h"
#include "ui/Form1.h"

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    const auto form = ui::StartForm1();
    return form ? app.exec() : EXIT_FAILURE;
}
