#include "AspellHeadersDyn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <vector>

const char *const AspellDefaultLibrary = "libaspell.so.15";

namespace Aspell {
#define CW_ASPELL_DEFINE_FUNCTION(name) decltype(&::name) name = nullptr;
CW_ASPELL_FUNCTIONS(CW_ASPELL_DEFINE_FUNCTION)
#undef CW_ASPELL_DEFINE_FUNCTION
#define CW_ASPELL_DEFINE_ERROR(name) const AspellErrorInfo *name = nullptr;
CW_ASPELL_ERRORS(CW_ASPELL_DEFINE_ERROR)
#undef CW_ASPELL_DEFINE_ERROR
} // namespace Aspell

namespace {

const char *const requiredNames[] = {
    "new_aspell_config",
    "aspell_config_replace",
    "aspell_config_retrieve",
    "delete_aspell_config",
    "get_aspell_dict_info_list",
    "aspell_dict_info_list_elements",
    "aspell_dict_info_enumeration_next",
    "aspell_dict_info_enumeration_at_end",
    "delete_aspell_dict_info_enumeration",
    "new_aspell_speller",
    "aspell_error_number",
    "to_aspell_speller",
    "aspell_speller_check",
    "aspell_speller_suggest",
    "aspell_word_list_elements",
    "aspell_string_enumeration_next",
    "delete_aspell_string_enumeration",
    "aspell_speller_add_to_session",
    "aspell_speller_add_to_personal",
    "aspell_speller_store_replacement",
    "aspell_speller_save_all_word_lists",
    "delete_aspell_speller",
    // Beyond those: the library's reasons for a speller that was not made or lists that were not
    // saved, and the speller's own configuration (which names its word lists).
    "aspell_error_message",
    "delete_aspell_can_have_error",
    "aspell_speller_error_message",
    "aspell_speller_config",
};

// The file to hand to the system loader: a bare name is searched by the system (which never looks in
// the current folder); a path relative to a folder is taken from the program's folder.
QByteArray libraryPath(const QString &LibraryFile)
{
    if (LibraryFile.isEmpty())
        return QByteArray(AspellDefaultLibrary);
    if (!LibraryFile.contains(QLatin1Char('/')) || QDir::isAbsolutePath(LibraryFile))
        return QFile::encodeName(LibraryFile);
    if (!QCoreApplication::instance())
        return QByteArray();
    return QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(LibraryFile));
}

} // namespace

QStringList AspellRequiredEntryPoints()
{
    QStringList names;
    for (const char *name : requiredNames)
        names << QString::fromLatin1(name);
    return names;
}

bool LoadAspell(const QString &LibraryFile)
{
    const QByteArray path = libraryPath(LibraryFile);
    if (path.isEmpty())
        return false;
    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    for (const char *name : requiredNames) {
        if (!dlsym(handle, name)) {
            // Not a library the spell checker can use: nothing is bound, earlier bindings stay.
            dlclose(handle);
            return false;
        }
    }
#define CW_ASPELL_BIND_FUNCTION(name) \
    Aspell::name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));
    CW_ASPELL_FUNCTIONS(CW_ASPELL_BIND_FUNCTION)
#undef CW_ASPELL_BIND_FUNCTION
    // An error descriptor is a pointer the library exports: the symbol is its address.
#define CW_ASPELL_BIND_ERROR(name) \
    if (auto *address = static_cast<const AspellErrorInfo *const *>(dlsym(handle, #name))) \
        Aspell::name = *address; \
    else \
        Aspell::name = nullptr;
    CW_ASPELL_ERRORS(CW_ASPELL_BIND_ERROR)
#undef CW_ASPELL_BIND_ERROR
    return true;
}
