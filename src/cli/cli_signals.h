// How quillory-cli meets signals: a file-size limit (ulimit -f) fails a write like a full
// disk instead of killing the program half-way through a set; Ctrl+C, SIGTERM and a
// hang-up stop an export cleanly; a second one ends the program as soon as the clean-up
// under way is done, without leaving the hidden folder of a set or a folder the command
// made behind; a third ends it at once.
#pragma once

#include <QString>
#include <atomic>

// Called first in main, before any thread starts: every later thread leaves the signals
// to one watching thread. A signal ignored by whoever started the program (nohup, a
// background job) stays ignored.
void StartSignalWatch();

// From now on the first INT, TERM or HUP sets the returned flag for the export to stop;
// before this call any of them ends the program as it usually would.
const std::atomic_bool* CancelOnSignal();

// A folder this command made, which a program ended by a signal takes away with it, or
// no longer does.
void RemoveOnAbruptEnd(const QString& folder);
void KeepOnAbruptEnd(const QString& folder);
// Removes a folder of RemoveOnAbruptEnd now and takes it off the record. A program
// ending by a signal meanwhile waits for the removal instead of racing it.
void RemoveMadeFolder(const QString& folder);

// Called by main before it returns: when a signal is already ending the program, waits
// for that (the program then ends by the signal, its clean-up done); otherwise returns,
// and the program ends with main's status whatever signal comes next.
void LeaveUnlessEndingBySignal();
