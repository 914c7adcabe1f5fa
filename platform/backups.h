// Backups: the bytes of a file kept before a program writes over it, under a name
// no file has yet, so that no backup is ever written over an earlier one. The
// first backup of quiz.txt is quiz.txt.bak, the next quiz.txt.1.bak, then
// quiz.txt.2.bak: every one ends in .bak, the original's name before it.
#pragma once

#include <string>
#include <string_view>

// What backup number `number` puts after the file's own name: ".bak" for 0, then
// ".1.bak", ".2.bak", ...
std::string backupEnding(int number);

// The number of the first backup name of `name` (a name as the command line gives
// it) that nothing has yet: the one keepBackup would take now. -1 when all are.
int freeBackupNumber(const std::string& name);

// Writes `original` as a new file at the first backup name of `name` that nothing
// has, with the permissions of the file `name` from the start, and sets `number`
// to it. False, with the system's reason in `why`, `number` the name that failed
// (-1: none was free) and nothing left behind, when it cannot be done.
bool keepBackup(const std::string& name, std::string_view original, int& number, std::string& why);

// Keeps what the file `name` holds, before a program writes over it, as keepBackup
// does: when `name` is a file of its own (through a symbolic link, the file it
// points at), never a folder, a device or a pipe. `number` is the backup's number,
// -1 when there was no such file to keep. False, with the system's reason in `why`
// (`number` -1 when the file could not be read), when it cannot be kept.
bool keepBackupOfFile(const std::string& name, int& number, std::string& why);

// Removes backup `number` of `name`, kept for a write that then failed; nothing when
// `number` is -1.
void removeBackup(const std::string& name, int number);
