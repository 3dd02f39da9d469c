#include "app/shell/CKivApp.h"

int main(int argc, char** argv) {
    CKivApp app(argc, argv);
    return app.Run();
}
