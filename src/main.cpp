// The program: everything it does lives in the libraries; this only starts the Qt face.
#include "qt/application.h"

int main(int argc, char** argv) { return vlt::qt::run_application(argc, argv); }
