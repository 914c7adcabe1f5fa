// examora-quiz-check --fix: a file mended in place (its original kept as FILE.bak,
// or the next free backup name) or written elsewhere, with a report of each mend
// and of what is left; and the offer to mend, made in a console window the
// checker is alone in.
#pragma once

#include <string>
#include <vector>

// Mends `file` ("-": standard input) and writes it to `output` ("-": standard
// output), or in place when `output` is empty; reports, and returns the exit status.
int fixFile(const std::string& file, const std::string& output);

// After the report of `files` in a console window of its own, asks for each that
// has mends whether to mend it, and mends it as fixFile does on y. `statuses`,
// each file's exit status, become those of the mended files.
void offerMends(const std::vector<std::string>& files, std::vector<int>& statuses);
