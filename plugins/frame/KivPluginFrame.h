#pragma once

// What every command plug-in shares: the export marker, filling a request, what the first step
// does with Cancel, refusing input, writing an action as one undo step, and the plug-in's own
// profile values.
//
// A plug-in keeps its state in static storage of its library. The host loads the library afresh
// for every start of the command, so that state starts zeroed and only profile values outlive a
// run. The state is a step counter and what the steps collected: Ex_Command fills the request of
// the step the counter names, only Ex_Init and Ex_Event move the counter, and only Ex_Event
// writes to a drawing. Refused input beeps and leaves the counter where it is, so the host asks
// the same request again. Each completed input is one Ex_Event followed at once by Ex_Command.
//
// Points, lengths and radii are drawing units; angles degrees.

#include <cstddef>
#include <string>

#include "app/engine/command/KivPluginProtocol.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivObject;

// The five exports: C linkage, plain names, visible outside the library.
#define KIV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace kiv::plugin {

// The fields every step writes. The host clears restriction, flags, filter mask and callback
// before each Ex_Command but keeps prompt, kind and default value from the previous request, so
// a step writes all it relies on. restriction: only inputs made in that drawing are delivered.
void Ask(CommandRequest* request, int prompt, InputKind kind, int flags = 0,
         CKivDoc* restriction = nullptr);
// A Length step whose value dialog opens with offered (RQ_DEFAULT_VALUE).
void AskLength(CommandRequest* request, int prompt, int flags, double offered,
               CKivDoc* restriction = nullptr);

// What Cancel at a command's first step does: nothing, a beep, or (commands that work on a
// selection) clearing the selection of the event's drawing and a beep.
enum class FirstStepCancel { Stay, Beep, ClearSelection };
void CancelFirstStep(FirstStepCancel what, const EventData* event);
// The event of a first step that asks for a selection: Cancel does what, an empty selection is
// refused. True when there is a selection to work on.
bool SelectionTaken(FirstStepCancel onCancel, const EventData* event);

// The answer to input a step cannot take: the system beep, no message.
void Refuse();

// The result of one element writer: a null result beeps. True when the element was written.
bool Written(const CKivObject* element);
// Closes the action after its writes: one undo takes back everything written since the
// previous close.
void CloseAction(CKivDoc* document);
// What a reader of a file says when it stopped before the process ran short of memory, having
// made that many elements, which stay (CP932).
CKivStream ShortOfMemoryText(std::size_t made);

// The file the user chooses in the file dialog of the drawing folder, of one extension (no dot),
// for reading or for saving: its path (CP932) in path. False, path unchanged, when the dialog was
// cancelled or the path filled the dialog's whole buffer: cut short, it would name another file.
bool ChooseDrawingFile(const char* title, const char* filter, const char* extension, bool save,
                       std::string& path);

// Values in the plug-in's own profile section, named after its library file. A read that is
// missing, unreadable or not a finite number gives the fallback.
double ProfileDouble(const char* key, double fallback);
void SetProfileDouble(const char* key, double value);
int ProfileInt(const char* key, int fallback);
void SetProfileInt(const char* key, int value);

}  // namespace kiv::plugin
