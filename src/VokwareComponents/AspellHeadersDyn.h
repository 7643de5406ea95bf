#pragma once
// GNU Aspell, loaded at run time instead of linked: the library is found and loaded when spell checking
// is first asked for, and each name of its published C interface is bound to an entry-point variable of
// the same name in the namespace Aspell (Aspell::new_aspell_config and so on; the types are those of
// the library's own header). Calls go through those variables; a name the loaded library does not
// export leaves its variable empty.
//
// The list is the interface of the library the program is built against (Aspell 0.60: 131 functions
// and 85 error descriptors).
#include <aspell.h>

#include <QString>
#include <QStringList>

// The functions of the library's published C interface, one X(name) each.
#define CW_ASPELL_FUNCTIONS(X) \
    X(aspell_mutable_container_add) \
    X(aspell_mutable_container_remove) \
    X(aspell_mutable_container_clear) \
    X(aspell_mutable_container_to_mutable_container) \
    X(aspell_key_info_enumeration_at_end) \
    X(aspell_key_info_enumeration_next) \
    X(delete_aspell_key_info_enumeration) \
    X(aspell_key_info_enumeration_clone) \
    X(aspell_key_info_enumeration_assign) \
    X(new_aspell_config) \
    X(delete_aspell_config) \
    X(aspell_config_clone) \
    X(aspell_config_assign) \
    X(aspell_config_error_number) \
    X(aspell_config_error_message) \
    X(aspell_config_error) \
    X(aspell_config_set_extra) \
    X(aspell_config_keyinfo) \
    X(aspell_config_possible_elements) \
    X(aspell_config_get_default) \
    X(aspell_config_elements) \
    X(aspell_config_replace) \
    X(aspell_config_remove) \
    X(aspell_config_have) \
    X(aspell_config_retrieve) \
    X(aspell_config_retrieve_list) \
    X(aspell_config_retrieve_bool) \
    X(aspell_config_retrieve_int) \
    X(aspell_version_string) \
    X(aspell_error_is_a) \
    X(aspell_error_number) \
    X(aspell_error_message) \
    X(aspell_error) \
    X(delete_aspell_can_have_error) \
    X(new_aspell_speller) \
    X(to_aspell_speller) \
    X(delete_aspell_speller) \
    X(aspell_speller_error_number) \
    X(aspell_speller_error_message) \
    X(aspell_speller_error) \
    X(aspell_speller_config) \
    X(aspell_speller_check) \
    X(aspell_speller_check_wide) \
    X(aspell_speller_add_to_personal) \
    X(aspell_speller_add_to_personal_wide) \
    X(aspell_speller_add_to_session) \
    X(aspell_speller_add_to_session_wide) \
    X(aspell_speller_personal_word_list) \
    X(aspell_speller_session_word_list) \
    X(aspell_speller_main_word_list) \
    X(aspell_speller_save_all_word_lists) \
    X(aspell_speller_clear_session) \
    X(aspell_speller_suggest) \
    X(aspell_speller_suggest_wide) \
    X(aspell_speller_store_replacement) \
    X(aspell_speller_store_replacement_wide) \
    X(delete_aspell_filter) \
    X(aspell_filter_error_number) \
    X(aspell_filter_error_message) \
    X(aspell_filter_error) \
    X(to_aspell_filter) \
    X(delete_aspell_document_checker) \
    X(aspell_document_checker_error_number) \
    X(aspell_document_checker_error_message) \
    X(aspell_document_checker_error) \
    X(new_aspell_document_checker) \
    X(to_aspell_document_checker) \
    X(aspell_document_checker_reset) \
    X(aspell_document_checker_process) \
    X(aspell_document_checker_process_wide) \
    X(aspell_document_checker_next_misspelling) \
    X(aspell_document_checker_next_misspelling_adj) \
    X(aspell_document_checker_filter) \
    X(aspell_word_list_empty) \
    X(aspell_word_list_size) \
    X(aspell_word_list_elements) \
    X(delete_aspell_string_enumeration) \
    X(aspell_string_enumeration_clone) \
    X(aspell_string_enumeration_assign) \
    X(aspell_string_enumeration_at_end) \
    X(aspell_string_enumeration_next) \
    X(aspell_string_enumeration_next_wide) \
    X(get_aspell_module_info_list) \
    X(aspell_module_info_list_empty) \
    X(aspell_module_info_list_size) \
    X(aspell_module_info_list_elements) \
    X(get_aspell_dict_info_list) \
    X(aspell_dict_info_list_empty) \
    X(aspell_dict_info_list_size) \
    X(aspell_dict_info_list_elements) \
    X(aspell_module_info_enumeration_at_end) \
    X(aspell_module_info_enumeration_next) \
    X(delete_aspell_module_info_enumeration) \
    X(aspell_module_info_enumeration_clone) \
    X(aspell_module_info_enumeration_assign) \
    X(aspell_dict_info_enumeration_at_end) \
    X(aspell_dict_info_enumeration_next) \
    X(delete_aspell_dict_info_enumeration) \
    X(aspell_dict_info_enumeration_clone) \
    X(aspell_dict_info_enumeration_assign) \
    X(new_aspell_string_list) \
    X(aspell_string_list_empty) \
    X(aspell_string_list_size) \
    X(aspell_string_list_elements) \
    X(aspell_string_list_add) \
    X(aspell_string_list_remove) \
    X(aspell_string_list_clear) \
    X(aspell_string_list_to_mutable_container) \
    X(delete_aspell_string_list) \
    X(aspell_string_list_clone) \
    X(aspell_string_list_assign) \
    X(new_aspell_string_map) \
    X(aspell_string_map_add) \
    X(aspell_string_map_remove) \
    X(aspell_string_map_clear) \
    X(aspell_string_map_to_mutable_container) \
    X(delete_aspell_string_map) \
    X(aspell_string_map_clone) \
    X(aspell_string_map_assign) \
    X(aspell_string_map_empty) \
    X(aspell_string_map_size) \
    X(aspell_string_map_elements) \
    X(aspell_string_map_insert) \
    X(aspell_string_map_replace) \
    X(aspell_string_map_lookup) \
    X(aspell_string_pair_enumeration_at_end) \
    X(aspell_string_pair_enumeration_next) \
    X(delete_aspell_string_pair_enumeration) \
    X(aspell_string_pair_enumeration_clone) \
    X(aspell_string_pair_enumeration_assign) \
    X(aspell_reset_cache)

// Its error descriptors.
#define CW_ASPELL_ERRORS(X) \
    X(aerror_other) \
    X(aerror_operation_not_supported) \
    X(aerror_cant_copy) \
    X(aerror_unimplemented_method) \
    X(aerror_file) \
    X(aerror_cant_open_file) \
    X(aerror_cant_read_file) \
    X(aerror_cant_write_file) \
    X(aerror_invalid_name) \
    X(aerror_bad_file_format) \
    X(aerror_dir) \
    X(aerror_cant_read_dir) \
    X(aerror_config) \
    X(aerror_unknown_key) \
    X(aerror_cant_change_value) \
    X(aerror_bad_key) \
    X(aerror_bad_value) \
    X(aerror_duplicate) \
    X(aerror_key_not_string) \
    X(aerror_key_not_int) \
    X(aerror_key_not_bool) \
    X(aerror_key_not_list) \
    X(aerror_no_value_reset) \
    X(aerror_no_value_enable) \
    X(aerror_no_value_disable) \
    X(aerror_no_value_clear) \
    X(aerror_language_related) \
    X(aerror_unknown_language) \
    X(aerror_unknown_soundslike) \
    X(aerror_language_not_supported) \
    X(aerror_no_wordlist_for_lang) \
    X(aerror_mismatched_language) \
    X(aerror_affix) \
    X(aerror_corrupt_affix) \
    X(aerror_invalid_cond) \
    X(aerror_invalid_cond_strip) \
    X(aerror_incorrect_encoding) \
    X(aerror_encoding) \
    X(aerror_unknown_encoding) \
    X(aerror_encoding_not_supported) \
    X(aerror_conversion_not_supported) \
    X(aerror_pipe) \
    X(aerror_cant_create_pipe) \
    X(aerror_process_died) \
    X(aerror_bad_input) \
    X(aerror_invalid_string) \
    X(aerror_invalid_word) \
    X(aerror_invalid_affix) \
    X(aerror_inapplicable_affix) \
    X(aerror_unknown_unichar) \
    X(aerror_word_list_flags) \
    X(aerror_invalid_flag) \
    X(aerror_conflicting_flags) \
    X(aerror_version_control) \
    X(aerror_bad_version_string) \
    X(aerror_filter) \
    X(aerror_cant_dlopen_file) \
    X(aerror_empty_filter) \
    X(aerror_no_such_filter) \
    X(aerror_confusing_version) \
    X(aerror_bad_version) \
    X(aerror_identical_option) \
    X(aerror_options_only) \
    X(aerror_invalid_option_modifier) \
    X(aerror_cant_describe_filter) \
    X(aerror_filter_mode_file) \
    X(aerror_mode_option_name) \
    X(aerror_no_filter_to_option) \
    X(aerror_bad_mode_key) \
    X(aerror_expect_mode_key) \
    X(aerror_mode_version_requirement) \
    X(aerror_confusing_mode_version) \
    X(aerror_bad_mode_version) \
    X(aerror_missing_magic_expression) \
    X(aerror_empty_file_ext) \
    X(aerror_filter_mode_expand) \
    X(aerror_unknown_mode) \
    X(aerror_mode_extend_expand) \
    X(aerror_filter_mode_magic) \
    X(aerror_file_magic_pos) \
    X(aerror_file_magic_range) \
    X(aerror_missing_magic) \
    X(aerror_bad_magic) \
    X(aerror_expression) \
    X(aerror_invalid_expression)

namespace Aspell {
#define CW_ASPELL_DECLARE_FUNCTION(name) extern decltype(&::name) name;
CW_ASPELL_FUNCTIONS(CW_ASPELL_DECLARE_FUNCTION)
#undef CW_ASPELL_DECLARE_FUNCTION
// An error descriptor: the value the library exports under the name.
#define CW_ASPELL_DECLARE_ERROR(name) extern const AspellErrorInfo *name;
CW_ASPELL_ERRORS(CW_ASPELL_DECLARE_ERROR)
#undef CW_ASPELL_DECLARE_ERROR
} // namespace Aspell

// The library's file when none is set: found by the system's library search (never in the current
// folder).
extern const char *const AspellDefaultLibrary; // "libaspell.so.15"

// Every entry point the program calls; a library that lacks one of them is not used.
QStringList AspellRequiredEntryPoints();

// Loads LibraryFile (empty: AspellDefaultLibrary) and binds every entry point. A relative path is taken
// from the program's folder, never from the current one. True when the library was loaded and every
// required entry point resolved; otherwise false, nothing is bound and earlier bindings stay. The
// library is never unloaded; a later call loads and binds again.
bool LoadAspell(const QString &LibraryFile);
