// The formats a bank can be converted from and to, besides quiz.txt, and how
// messages name them.
#pragma once

enum class QuizFormat { Aiken, Gift, MoodleXml, Csv, Xlsx, Ods };

// How messages name `format`: "Aiken", "GIFT", "Moodle XML", "CSV", "XLSX", "ODS".
const char* formatName(QuizFormat format);
