/*
 * Checks how system error numbers and SQLite result codes are sorted into a FailureCause, and the
 * Polish text the user sees for each. Each case table runs under SCOPED_TRACE, so a failure names
 * the code that broke. The texts are checked only by a fragment, or by an exact prefix where the
 * code has no sentence of its own.
 */
#include "error_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>

using namespace velmora;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// ENOTDIR shares ENOENT's cause and sentence, and EDQUOT shares ENOSPC's, so several numbers map
// onto one cause.
TEST(ErrorText, SystemErrorsAreToldByTheirNumber) {
    const struct {
        int error_number;
        FailureCause cause;
        const char *sentence_part;
    } cases[] = {
        {ENOENT, FailureCause::NoSuchFile, "nie istnieje"},
        {ENOTDIR, FailureCause::NoSuchFile, "nie istnieje"},
        {EACCES, FailureCause::PermissionDenied, "Brak uprawnien"},
        {EPERM, FailureCause::PermissionDenied, "Brak uprawnien"},
        {ENOSPC, FailureCause::DiskFull, "brakuje miejsca"},
        {EDQUOT, FailureCause::DiskFull, "brakuje miejsca"},
        {EROFS, FailureCause::ReadOnly, "tylko do odczytu"},
        {EBUSY, FailureCause::Locked, "zablokowany"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error_number);
        EXPECT_EQ(cause_of_system_error(c.error_number), c.cause);
        const std::string text = system_error_text(c.error_number);
        EXPECT_THAT(text, HasSubstr(c.sentence_part));
        // Whatever the locale's language, the system's own words stay out.
        EXPECT_THAT(text, Not(HasSubstr(std::strerror(c.error_number))));
    }
    // The rare rest: a Polish sentence, then the system's own text.
    EXPECT_EQ(cause_of_system_error(EFBIG), FailureCause::Other);
    // Exact equality pins the prefix, including its colon and space, and shows nothing follows the
    // system text.
    EXPECT_EQ(system_error_text(EFBIG), std::string("Blad systemu plikow: ") + std::strerror(EFBIG));
}

// system_error is the error number that comes with the result code, 0 meaning none. Extended codes
// such as SQLITE_BUSY_SNAPSHOT fall into their primary code's cause. For SQLITE_IOERR_WRITE and
// SQLITE_CANTOPEN the error number decides the cause, and SQLITE_CANTOPEN without one stays Other.
TEST(ErrorText, DatabaseErrorsAreToldByTheirResultCode) {
    const struct {
        int code;
        int system_error;
        FailureCause cause;
    } cases[] = {
        {SQLITE_BUSY, 0, FailureCause::Locked},
        {SQLITE_BUSY_SNAPSHOT, 0, FailureCause::Locked},
        {SQLITE_LOCKED, 0, FailureCause::Locked},
        {SQLITE_READONLY, 0, FailureCause::ReadOnly},
        {SQLITE_READONLY_DBMOVED, 0, FailureCause::ReadOnly},
        {SQLITE_FULL, 0, FailureCause::DiskFull},
        {SQLITE_IOERR_WRITE, ENOSPC, FailureCause::DiskFull},
        {SQLITE_NOTADB, 0, FailureCause::NotADatabase},
        {SQLITE_PERM, 0, FailureCause::PermissionDenied},
        {SQLITE_CANTOPEN, EACCES, FailureCause::PermissionDenied},
        {SQLITE_CANTOPEN, ENOENT, FailureCause::NoSuchFile},
        {SQLITE_CANTOPEN, 0, FailureCause::Other},
        {SQLITE_CORRUPT, 0, FailureCause::Other},
        {SQLITE_CONSTRAINT_CHECK, 0, FailureCause::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(cause_of_database_error(c.code, c.system_error), c.cause);
    }
    const std::string english = "attempt to write a readonly database";
    EXPECT_THAT(database_failure_text(FailureCause::ReadOnly, english),
                StartsWith("Baza profili jest tylko do odczytu"));
    // For a cause with its own sentence, SQLite's English message is dropped entirely.
    EXPECT_THAT(database_failure_text(FailureCause::ReadOnly, english), Not(HasSubstr(english)));
    // For Other, SQLite's message is kept verbatim after the Polish prefix.
    EXPECT_EQ(database_failure_text(FailureCause::Other, "database disk image is malformed"),
              "Blad bazy danych: database disk image is malformed");
}

} // namespace
