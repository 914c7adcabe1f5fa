// The formats a bank can be converted from and to, besides quiz.txt, and how
// messages name them. QTI (Canvas' and Blackboard's exports) is read only.
#pragma once

enum class QuizFormat { Aiken, Gift, MoodleXml, Csv, Xlsx, Ods, Qti };

// How messages name `format`: "Aiken", "GIFT", "Moodle XML", "CSV", "XLSX", "ODS",
// "QTI".
const char* formatName(QuizFormat format);
