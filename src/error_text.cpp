/*
 * Maps errno values and SQLite result codes onto a FailureCause, then turns each cause into a
 * Polish sentence, worded either for a plain file or for the profile database. sentences_for holds
 * both wordings of every cause, and with_original appends the original text only for Other, whose
 * two sentences are prefixes ending in ": ". cause_of_database_error hands open and I/O failures
 * to cause_of_system_error, so a database failure caused by the disk or by permissions reads like
 * the matching file failure.
 */
#include "error_text.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

// The two wordings of one cause: file is used by file_failure_text, database by
// database_failure_text.
struct Sentences {
    const char *file;
    const char *database;
};

Sentences sentences_for(FailureCause cause) {
    switch (cause) {
    case FailureCause::Locked:
        return {
            "Plik jest zablokowany przez inny program. Zamknij program, ktory go uzywa, i sprobuj ponownie.",
            "Baza profili jest zablokowana przez inny program (na przyklad drugie okno Velmory albo "
            "velmora-cli). Zamknij go i sprobuj ponownie."};
    case FailureCause::ReadOnly:
        return {"Plik lub folder jest tylko do odczytu. Zapisz w innym miejscu albo zmien uprawnienia "
                "pliku i folderu.",
                "Baza profili jest tylko do odczytu (plik bazy albo jego folder nie pozwala na zapis), "
                "wiec zmian nie mozna zapisac. Zmien uprawnienia pliku i folderu albo skopiuj baze tam, "
                "gdzie mozna zapisywac."};
    case FailureCause::DiskFull:
        return {"Na dysku brakuje miejsca. Zwolnij miejsce albo zapisz na innym dysku i sprobuj ponownie.",
                "Na dysku brakuje miejsca na zmiany w bazie profili. Zwolnij miejsce na dysku i sprobuj "
                "ponownie."};
    case FailureCause::NotADatabase:
        return {"Plik nie jest baza danych albo jest uszkodzony. Wybierz inny plik.",
                "Plik nie jest baza profili albo jest uszkodzony. Przywroc go z kopii zapasowej albo "
                "przenies go w inne miejsce, a program utworzy nowa, pusta baze."};
    case FailureCause::PermissionDenied:
        return {"Brak uprawnien do pliku lub folderu. Wybierz inne miejsce albo zmien uprawnienia.",
                "Brak uprawnien do pliku bazy profili lub jego folderu. Zmien uprawnienia albo uruchom "
                "program jako uzytkownik, ktory ma do nich dostep."};
    case FailureCause::NoSuchFile:
        return {"Plik lub folder nie istnieje. Sprawdz sciezke i wybierz istniejacy plik albo folder.",
                "Plik bazy profili lub jego folder nie istnieje. Sprawdz, czy folder nie zostal "
                "przeniesiony lub usuniety."};
    case FailureCause::Other:
        break;
    }
    // Other leaves the switch and lands here; both strings end in ": " so that with_original can
    // complete them with the original message.
    return {"Blad systemu plikow: ", "Blad bazy danych: "};
}

std::string with_original(const char *sentence, FailureCause cause, std::string_view original_text) {
    std::string text = sentence;
    // Only Other carries the original text; the recognised causes stand alone, so their wording
    // never depends on the locale or the library's own message.
    if (cause == FailureCause::Other) {
        text += original_text;
    }
    return text;
}

} // namespace

FailureCause cause_of_system_error(int error_number) {
    switch (error_number) {
    case ENOENT:
    case ENOTDIR:
        return FailureCause::NoSuchFile;
    case EACCES:
    case EPERM:
        return FailureCause::PermissionDenied;
    case ENOSPC:
#ifdef EDQUOT
    // EDQUOT is not defined on every platform, hence the guard; an exhausted quota is told the
    // same way as a full disk.
    case EDQUOT:
#endif
        return FailureCause::DiskFull;
    case EROFS:
        return FailureCause::ReadOnly;
    case EBUSY:
    case ETXTBSY:
        return FailureCause::Locked;
    default:
        return FailureCause::Other;
    }
}

FailureCause cause_of_database_error(int extended_result_code, int system_error_number) {
    // An extended result code keeps its primary code in its low byte, so masking it sends every
    // extended variant, such as any kind of SQLITE_IOERR, to its primary case.
    switch (extended_result_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FailureCause::Locked;
    case SQLITE_READONLY:
        return FailureCause::ReadOnly;
    case SQLITE_FULL:
        return FailureCause::DiskFull;
    case SQLITE_NOTADB:
        return FailureCause::NotADatabase;
    case SQLITE_PERM:
        return FailureCause::PermissionDenied;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // SQLite's own code says only that a file could not be opened or used; the system's
        // error number says why.
        return cause_of_system_error(system_error_number);
    default:
        return FailureCause::Other;
    }
}

std::string file_failure_text(FailureCause cause, std::string_view original_text) {
    return with_original(sentences_for(cause).file, cause, original_text);
}

std::string database_failure_text(FailureCause cause, std::string_view original_text) {
    return with_original(sentences_for(cause).database, cause, original_text);
}

std::string system_error_text(int error_number) {
    // The strerror text follows the locale, but it only appears in the result when the cause is
    // Other.
    return file_failure_text(cause_of_system_error(error_number), std::strerror(error_number));
}

} // namespace velmora
