// Gives the print screen (in printing/, below the forms) the way to show the XML export form.
#pragma once

namespace floodexport {

// Called once by a program's start-up, as its print kinds are registered.
void RegisterNxeExport();

} // namespace floodexport
