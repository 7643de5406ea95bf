#pragma once
// Named texts of the program; they give the program-wide message box (MessageBox.h) its captions.
//
// Named texts: program-wide wide strings used for messages, column headers, captions and
// units. Each holds its built-in wording from the start of the program until a language file replaces it
// by its name (see TVokTranslatorStrings). The English wording of each registered text is kept in the
// table as well: it is the entry of the built-in English language file.
//
// Do not read these texts from the initialiser of another file's global: they get their wording when
// this unit is initialised, and are empty before.
#include <QString>
#include <functional>
#include <initializer_list>
#include <span>

#include "DelphiFormat.h"
#include "MessageBox.h"

class TVokTranslatorStrings;

// Messages
extern QString S_MSG_FileChangedSave;
extern QString S_MSG_SubNotFound;
extern QString S_MSG_BadTSInput;
extern QString S_MSG_TextNotFound;
extern QString S_MSG_AllreadyAtEnd;
extern QString S_MSG_AllreadyAtStart;
extern QString S_MSG_WannaCopyText;
extern QString S_MSG_WannaCopyTimeStamps;
extern QString S_MSG_DestSubsNotEnough;
extern QString S_MSG_WannaJoinSub;
extern QString S_MSG_WannaJoinSubs;
extern QString S_MSG_SplitBadSelection;
extern QString S_MSG_JoinBadSelection;
extern QString S_MSG_HUF_Snout;
extern QString S_MSG_HUF_Eye;
extern QString S_MSG_HUF_Ear;
extern QString S_MSG_MVDWarning;
extern QString S_MSG_FileNotExist;
extern QString S_MSG_FolderNotExist;
extern QString S_MSG_DroppedFilesMissing;
extern QString S_MSG_DroppedFilesNotOpened;
extern QString S_MSG_DroppedFilesMore;
extern QString S_MSG_SaveSecondSubtitles;
extern QString S_MSG_SaveFirstSubtitles;
extern QString S_MSG_MovieLoadError;
extern QString S_MSG_ModeNotSupported;
extern QString S_MSG_ErrorWritingSub;
extern QString S_MSG_ErrorWritingMVD;
extern QString S_MSG_FilmNotLoaded;
extern QString S_MSG_MainSubsNotLoaded;
extern QString S_MSG_SubtitlesNotSavedOpen;
extern QString S_MSG_SubtitlesNotSaved;
extern QString S_MSG_SubtitleFileNotExist;
extern QString S_MSG_CantReadSubsFromMVD;
extern QString S_MSG_BadMVDFile;
extern QString S_MSG_MVDNameNotKept;
extern QString S_MSG_MVDTitleNotKept;
extern QString S_MSG_PlayListNotSaved;
extern QString S_MSG_PlayListNotReadNotWritten; // why a nested playlist that the user changed is not written
extern QString S_MSG_PlayListNotReadInsideItself; // the same for an entry that names a list inside itself
extern QString S_MSG_PlayListWrittenSinceNotWritten; // the same for an entry whose file was written from elsewhere
extern QString S_MSG_PlayListChangedApartNotWritten; // a list held twice in the playlist, changed differently
extern QString S_MSG_PlayListOwnEntryNotWritten; // changes inside an entry that names the list being saved
extern QString S_MSG_PlayListWrittenBeforeFailure; // a list a failed save wrote and could not put back
extern QString S_MSG_PlayListChangesNotWritable; // after the system's reason: a changed nested list that cannot be written
extern QString S_MSG_DVDTitleWithoutDisc; // a DVD title's entry played without a disc in the player: its name
extern QString S_MSG_DVDChapterWithoutDisc; // a DVD chapter's entry out of its title played without a disc: its name
extern QString S_MSG_ErrorSubLoadErrorsFound;
extern QString S_MSG_ErrorSubLoadNoSubs;
extern QString S_MSG_ErrorReadingSubtitles;
extern QString S_MSG_ErrorIniFile;
extern QString S_MSG_LayoutRecordRefused;
extern QString S_MSG_RemoveText;
extern QString S_MSG_Bracket;
extern QString S_MSG_MinGreaterMax;
extern QString S_MSG_DoYouWantReplace;
extern QString S_MSG_NoSubSelected;
extern QString S_MSG_TrBadStyle;
extern QString S_MSG_TrBadLine;
extern QString S_MSG_TrErrorEndBigger;
extern QString S_MSG_TrErrorZero;
extern QString S_MSG_TransitionTimingError;
extern QString S_MSG_NoTransitionSelected;
extern QString S_MSG_SubtitleEmpty;
extern QString S_MSG_OnlyFrameModeSubs;
extern QString S_MSG_BadSplitTime;
extern QString S_MSG_NoSecondSubtitles;
extern QString S_MSG_FirstSubLenError;
extern QString S_MSG_InvalidExcludeChar;
extern QString S_MSG_InvalidScreenWidth;
extern QString S_MSG_DoYouWantRemoveSubtitle;
extern QString S_MSG_DoYouWantRemoveSubtitles;
extern QString S_MSG_OCR_DoYouWantCorrect;
extern QString S_MSG_DoYouWantDeleteResync;
extern QString S_MSG_DoYouWantDiscardResync;
extern QString S_MSG_ErrorLoadingResync;
extern QString S_MSG_ResyncPointNoSubtitle; // a run refused: a point's subtitle is gone (point no., subtitle no.)
extern QString S_MSG_ErrorLoadingOCR;
extern QString S_MSG_DoYouWantDeleteOcr;
extern QString S_MSG_DoYouWantDiscardOcr;
extern QString S_MSG_SubStats;
extern QString S_MSG_SpellReplaceWord;
extern QString S_MSG_SubOffset;
extern QString S_MSG_ResetDefaultSettings;
extern QString S_MSG_ResetDefaultControls;
extern QString S_MSG_DoYouWantDeleteAllStyles;
extern QString S_MSG_LoadStyles;
extern QString S_MSG_DoYouWantDeleteUnusedStyles;
extern QString S_MSG_DoYouWantDeleteStyle;
extern QString S_MSG_StyleNameEmpty;
extern QString S_MSG_HelpViewerMissing;
extern QString S_MSG_SpellCheckNotStarted;
extern QString S_MSG_SpellListsNotSaved;
extern QString S_MSG_OcrListEmpty;
extern QString S_MSG_NoSubtitles;
extern QString S_MSG_Off;
extern QString S_MSG_On;
extern QString S_MSG_Confirmation;
extern QString S_MSG_Information;
extern QString S_MSG_Error;
extern QString S_MSG_Warning;
extern QString S_MSG_ClearAllNames;
extern QString S_MSG_FilesExported;
extern QString S_MSG_NoFileLoaded;
extern QString S_MSG_AbortingHTTP;
extern QString S_MSG_InitializingHTTP;
extern QString S_MSG_ParserError;
extern QString S_MSG_ErrorGettingData;
extern QString S_MSG_PercentReceivingFile;
extern QString S_MSG_PercentLoadingFile;
extern QString S_MSG_NoParserLoaded;
extern QString S_MSG_OnlyHttpAddresses;
extern QString S_MSG_PageTooLarge;
extern QString S_MSG_ServerStalled;
extern QString S_MSG_PageCutShort;
extern QString S_MSG_RedirectRefused;
extern QString S_MSG_TooManyRedirects;
extern QString S_MSG_TimestampFormat;
extern QString S_MSG_UseEmptySubsDelims;
extern QString S_MSG_ErrorLoadingFile;
extern QString S_MSG_ErrorSavingFile;
extern QString S_MSG_TextNotInEncoding;
extern QString S_MSG_FirstSubsNotSavedTo; // the first list was not saved (its file)
extern QString S_MSG_SecondSubsNotSavedTo; // the second list was not saved (its file)
extern QString S_MSG_EncodingCannotHoldChar; // a save refused: the encoding, the character, its code, its line
extern QString S_MSG_EncodingCannotHoldCode; // the same for a character that cannot be shown: the encoding, its code, its line
extern QString S_MSG_EncodingCannotHoldCharInSub; // a save refused: the encoding, the character, its code, the subtitle's number, its line
extern QString S_MSG_EncodingCannotHoldCodeInSub; // the same for a character that cannot be shown: the encoding, its code, the subtitle's number, its line
extern QString S_MSG_ChooseEncodingUnderArrow; // the way out of a refused save: the Save button's caption, the list's and the encoding's menu captions
extern QString S_MSG_FileNotWritten; // the system's reason
extern QString S_MSG_FileNotRead; // the system's reason
extern QString S_MSG_NoSaveFormat; // a list read from plain text saved without a format
extern QString S_MSG_UnknownSaveFormat; // the format's number
extern QString S_MSG_UnknownEncoding; // the encoding's number
extern QString S_MSG_EncodingConversionFailed; // the encoding, the converter's reason
extern QString S_MSG_MediaStreamNotAdded;
extern QString S_ERR_NoSubtitles;

// Grid and list headers
extern QString S_HEADER_Property;
extern QString S_HEADER_Value;
extern QString S_HEADER_Loop;
extern QString S_HEADER_Duration;
extern QString S_HEADER_Name;
extern QString S_HEADER_File;
extern QString S_HEADER_Embedable;
extern QString S_HEADER_StyleName;
extern QString S_HEADER_StyleSource;
extern QString S_HEADER_LineCharCount;
extern QString S_HEADER_MarginAll;
extern QString S_HEADER_CharCount;
extern QString S_HEADER_Effect;
extern QString S_HEADER_CharName;
extern QString S_HEADER_MarginV2;
extern QString S_HEADER_MarginV1;
extern QString S_HEADER_MarginR;
extern QString S_HEADER_MarginL;
extern QString S_HEADER_Type;
extern QString S_HEADER_Layer;
extern QString S_HEADER_Style;
extern QString S_HEADER_SecondSubtitles;
extern QString S_HEADER_MainSubtitles;
extern QString S_HEADER_SubtitleNo;
extern QString S_HEADER_SubtitleText;
extern QString S_HEADER_SubtitleStart;
extern QString S_HEADER_SubtitleEnd;
extern QString S_HEADER_LineCount;
extern QString S_HEADER_Flags;
extern QString S_HEADER_Controls;
extern QString S_RESYNCHEADER_NewStart;
extern QString S_RESYNCHEADER_Difference;
extern QString S_RESYNCHEADER_OldStart;
extern QString S_RESYNCHEADER_SubtitleNo;
extern QString S_OCRHEADER_AskWhere;
extern QString S_OCRHEADER_ReplaceWhere;
extern QString S_OCRHEADER_ReplaceWith;
extern QString S_OCRHEADER_SearchFor;
extern QString S_OCR_HEADER_Rejected;
extern QString S_OCR_HEADER_Used;
extern QString S_OCR_HEADER_Error;
extern QString S_GRID_SubtitleEditors;

// Text-recognition repair
extern QString S_OCRPOSITEM_wpExceptCaps;
extern QString S_OCRPOSITEM_wpBetweenCaps;
extern QString S_OCRPOSITEM_wpExceptBeginning;
extern QString S_OCRPOSITEM_wpAnywhere;
extern QString S_OCRPOSITEM_wpBeginning;
extern QString S_OCRPOSITEM_wpNoWhere;
extern QString S_OCR_Total;
extern QString S_OCR_Sub;

// Units and time display
extern QString UNIT_None;
extern QString UNIT_Frame;
extern QString UNIT_Time;
extern QString UNIT_Chars;
extern QString UNIT_MSec;
extern QString UNIT_GlobalSec;
extern QString S_TimeCat_Short;
extern QString S_TimeCat_PLS_Short;
extern QString S_TimeType_NextSub_Short;
extern QString S_TimeType_Total_Short;
extern QString S_TimeType_EstEnd_Short;
extern QString S_TimeType_Clock_Short;
extern QString S_TimeType_Remaining_Short;
extern QString S_TimeType_Elapsed_Short;
extern QString S_TimeModeTemplateBig;
extern QString S_TimeModeTemplateSmall;
extern QString S_TimeModeClock;
extern QString S_TimeModeClockEndItem;
extern QString S_TimeModeClockEndPLS;
extern QString S_TimeModeNextSub;
extern QString S_TimeModeElapsedItem;
extern QString S_TimeModeElapsedPLS;
extern QString S_TimeModeRemainingItem;
extern QString S_TimeModeRemainingPLS;
extern QString S_ActualPosition;
extern QString S_MODE_Time;
extern QString S_MODE_Frames;

// Player and on-screen display
extern QString S_OSD_Volume;
extern QString S_OSD_SideRatio;
extern QString S_OSD_OffsetY;
extern QString S_OSD_OffsetX;
extern QString S_OSD_Zoom;
extern QString S_OSD_Contrast;
extern QString S_OSD_Brightness;
extern QString S_OSD_Gamma;
extern QString S_STREAM_Audio;
extern QString S_STREAM_Audio_All;
extern QString S_PICK_SeekBar_Maintain;
extern QString S_PICK_SeekBar_Pause;
extern QString S_PICK_SeekBar_Play;
extern QString S_CAPT_Monitor;
extern QString S_SubNone;
extern QString S_CWSubtitles;
// Told when the in-video renderer does not take a subtitle list (the reason in %s).
extern QString S_MSG_RendererRefused;
extern QString S_AutoChapter;
extern QString S_FilterProperties;
extern QString S_FilterNoProperties;
extern QString S_DragMoveBy;

// DVD
extern QString S_DVD_Angles;
extern QString S_DVD_SubPictures;
extern QString S_DVD_Chapters;
extern QString S_DVD_Titles;
extern QString S_DVD_Angle;
extern QString S_DVD_SubPictureNone;
extern QString S_DVD_SubPicture;
extern QString S_DVD_Chapter;
extern QString S_DVD_Title;
extern QString S_DVD_ERR_Renderfail;
extern QString S_DVD_ERR_DecNotEnough;
extern QString S_DVD_ERR_NumStreamsFailed;
extern QString S_DVD_ERR_NoLine21Out;
extern QString S_DVD_ERR_NoLine21In;
extern QString S_DVD_ERR_DvdVolUnknown;
extern QString S_DVD_ERR_DvdVolInvalid;
extern QString S_DVD_ERR_InvalidArg;
extern QString S_DVD_Shortcut_Angle;
extern QString S_DVD_Shortcut_Sub;
extern QString S_DVD_Shortcut_Audio;
extern QString S_DVD_Shortcut_Chapter;
extern QString S_DVD_Shortcut_Title;
extern QString S_DVDPatchExists;
extern QString S_VolumeEmpty;
extern QString S_MustBeInDVDMode;
extern QString S_OriginalDoesNotExist;

// Formats and file types
extern QString S_FMT_ASS;
extern QString S_FMT_SSAv4;
extern QString S_FMT_Unknown;
extern QString S_FMT_Original;
extern QString S_FMT_SimpleTime;
extern QString S_FMT_SRT;
extern QString S_FMT_MDVD;
extern QString S_FTYPE_All;
extern QString S_FTYPE_Unknown;
extern QString S_FTYPE_SUB;
extern QString S_FTYPE_PLS;
extern QString S_FTYPE_WSP;
extern QString S_FTYPE_MVD;
extern QString S_FTYPE_AV;
extern QString S_PLSFMT_PLS;
extern QString S_PLSFMT_M3U;
extern QString S_ScriptFilesFilter;

// Movie data and playlists
extern QString S_MD_DefaultGenres;
extern QString S_MD_Rating;
extern QString S_MD_Abstract;
extern QString S_MD_Actors;
extern QString S_MD_DirectedBy;
extern QString S_MD_Year;
extern QString S_MD_Country;
extern QString S_MD_Genre;
extern QString S_MD_OriginalName;
extern QString S_MD_Name;
extern QString S_MD_NationalDBID;
extern QString S_MD_IMDB_ID;
extern QString S_MVD_DefaultSubtitleTag;
extern QString S_OpenFile;
extern QString S_SubLanguage;
extern QString S_Note;
extern QString S_Language;
extern QString S_History;
extern QString S_FileName;
extern QString S_Subtitles;
extern QString S_Template;

// Movie conversion
extern QString C_Convert_NotConnected;
extern QString C_Convert_Output;
extern QString C_Convert_Input;
extern QString S_Convert_Capt_FilterPropertiesNA;
extern QString S_Convert_Capt_FilterProperties;
extern QString S_Convert_Capt_PinConnectdTo;
extern QString S_Convert_Capt_PinDirection;
extern QString S_Convert_Capt_PinFilter;
extern QString S_Convert_Error_OutputFileSame;
extern QString S_Convert_Error_NoSubtitleSource;
extern QString S_Convert_Error_NoMatroskaMuxer;
extern QString S_Convert_Error_NoSplitters;
extern QString S_Convert_Error_BuildingGraph;
extern QString S_Convert_Error_Running;
extern QString S_Convert_Error_ReadTimeout;
extern QString S_Convert_Error_CannotWrite;
extern QString S_Convert_Error_SubtitlesNotMuxed;
extern QString S_Convert_Error_TrackNotMuxed;
extern QString S_MSG_MovieConversionComplete;

// Remote control
extern QString S_WINLIRC_Command;
extern QString S_WINLIRC;
extern QString S_WINLIRC_Lookup;
extern QString S_WINLIRC_Error;
extern QString S_WINLIRC_Disconnect;
extern QString S_WINLIRC_Connecting;
extern QString S_WINLIRC_Connected;
extern QString S_WINLIRC_NotLoopback;

// Buttons, answers and settings pick lists
extern QString S_BTNOK;
extern QString S_Ignore;
extern QString S_No;
extern QString S_Yes;
extern QString S_AccelMore;
extern QString S_AccelCancel;
extern QString S_AccelNo;
extern QString S_AccelYes;
extern QString S_MoreButtons;
extern QString S_TLBVisible;
extern QString S_Controls;
extern QString S_Enabled;
extern QString S_LayoutType_Retain;
extern QString S_LayoutType_Specific;
extern QString S_LayoutType_Default;
extern QString S_Themetype_Retain;
extern QString S_Themetype_Specific;
extern QString S_Themetype_Default;

// Subtitle lists
extern QString S_SUB_Main;
extern QString S_SUB_Second;

// Editor and styles
extern QString S_POSITION_Bottom;
extern QString S_POSITION_Top;
extern QString S_TransitionStyle;
extern QString S_ReformatChange;
extern QString S_NewSubtitle;
extern QString S_Styl;
extern QString S_NewStyle;
extern QString S_SRTStyle;
extern QString S_MicroDVDStyle;
extern QString S_StyleSource_Subs;
extern QString S_StyleSource_Local;
extern QString S_OFFSET_Caption;

// Scripting
extern QString S_SCRIPT_TextHintDown;
extern QString S_SCRIPT_TextHintUp;
extern QString S_SCRIPT_Text;
extern QString S_SCRIPT_SampleScript;
extern QString S_SCRIPT_Sample;
extern QString S_SCRIPT_ThreadsGivenUp; // script log: threads left running at a run's end (count)

// The colour picker
extern QString S_COLOR_Custom;
extern QString S_COLOR_CustomDialog;
extern QString S_COLOR_None;
extern QString S_COLOR_Default;

// Texts that no language file reaches: they keep their wording.
extern QString S_FMT_Cuewright; // "Cuewright": display name of the native subtitle format
extern QString S_MSG_PlaybackError; // "Playback stopped: %s": the film failed while it was loaded (the reason)
extern QString S_InternalLanguage; // "-Internal language-. Select this field and press F2 to edit.": language file shown while the built-in language is in effect
extern QString S_EnglishDefault; // "-English Default-": language shown while the built-in language is in effect
extern QString S_MSG_ScriptRunning; // "A script is still running. Close the script log to stop it.": the program cannot close meanwhile

// One registered named text: its variable, the name a language file uses for it, the built-in wording
// it starts with and its English wording. Texts are UTF-8.
struct TProgramText {
    QString *Variable;
    const char *Name;
    const char *BuiltIn;
    const char *English;
};

// The registered named texts in registration order.
std::span<const TProgramText> ProgramTextTable();

// Gives every named text (registered or not) its built-in wording. Runs once when the unit is
// initialised; calling it again undoes whatever a language file changed.
void InitProgramTexts();

// Registers the named texts with the main window's string table `StringConsts`, each under its name.
void RegisterStringConsts(TVokTranslatorStrings &Strings);

// A file's name with the reason it could not be read or written ("/home/a/list.m3u (Permission denied)"),
// for the "%s" of the messages that name a file (S_MSG_ErrorIniFile, S_MSG_ErrorSavingFile, …), so that
// they say why; the name alone when there is no reason.
QString FileWithReason(const QString &FileName, const QString &Reason);
