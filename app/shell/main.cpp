/*
 * Runs the application with the toolkit's document template, set before Run.
 */
#include <memory>

#include "app/shell/CKivApp.h"
#include "app/shell/QtDocumentTemplate.h"

int main(int argc, char** argv) {
    CKivApp app(argc, argv);
    app.SetDocumentTemplate(std::make_unique<QtDocumentTemplate>());
    return app.Run();
}
