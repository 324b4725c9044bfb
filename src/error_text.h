#pragma once
// Failures of the system and of SQLite told in the program's language. The common ones are
// recognised by their error number or result code, never by their text (which follows the locale
// and the library's version), and become sentences that say what to do; the rare rest keep their
// original text after a Polish sentence.

#include <string>
#include <string_view>

namespace velmora {

enum class FailureCause { Locked, ReadOnly, DiskFull, NotADatabase, PermissionDenied, NoSuchFile, Other };

// What went wrong, from an errno value.
FailureCause cause_of_system_error(int error_number);

// What went wrong, from SQLite's extended result code and the errno of the system call that
// failed under it (sqlite3_system_errno; 0 when there was none).
FailureCause cause_of_database_error(int extended_result_code, int system_error_number);

// The sentence for a failure of a file the program reads or writes. For FailureCause::Other the
// original text follows a Polish sentence.
std::string file_failure_text(FailureCause cause, std::string_view original_text);

// The sentence for a failure of the profile library.
std::string database_failure_text(FailureCause cause, std::string_view original_text);

// file_failure_text for an errno value, with the system's own text for the rare rest.
std::string system_error_text(int error_number);

} // namespace velmora
