// Named texts: the variables, the table of their built-in and English wording, their registration.
#include "ProgramTexts.h"

#include "TranslatorStrings.h"

// Messages
QString S_MSG_FileChangedSave;
// Like its neighbours, this variable is defined without a value, so it is an empty string until
// InitProgramTexts copies in the wording from its table row. Code that runs earlier, for instance
// the initialiser of a global in another source file, can find it empty, because C++ fixes no
// order of initialisation between source files.
QString S_MSG_SubNotFound;
QString S_MSG_BadTSInput;
QString S_MSG_TextNotFound;
// The spelling of this name is repeated as a string in the programTexts row, and that string is
// the key handed to RegisterText. Renaming the variable alone leaves the key as it was; changing
// the string changes the key under which the text is registered.
QString S_MSG_AllreadyAtEnd;
QString S_MSG_AllreadyAtStart;
QString S_MSG_WannaCopyText;
QString S_MSG_WannaCopyTimeStamps;
// The wording compares a position with a count: with subtitle 12 selected and 10 destination
// subtitles there is nothing at that position to copy to. It has no placeholder, so neither number
// is shown.
QString S_MSG_DestSubsNotEnough;
QString S_MSG_WannaJoinSub;
// The plural question carries the number of selected subtitles in brackets, while
// S_MSG_WannaJoinSub has no placeholder and speaks of the next subtitle. Filled with 3, this one
// ends in "selected subtitles (3)?".
QString S_MSG_WannaJoinSubs;
// The rule told to the user is a minimum of two lines: a one-line subtitle has no line break at
// which it could be cut in two.
QString S_MSG_SplitBadSelection;
// Merging joins a subtitle with the one after it, which the last subtitle does not have; that is
// the condition this wording reports.
QString S_MSG_JoinBadSelection;
QString S_MSG_HUF_Snout;
QString S_MSG_HUF_Eye;
QString S_MSG_HUF_Ear;
// The two \r\n pairs in the wording fix where its lines break, so a changed wording has to bring
// its own breaks. The program's name is written out inside the text; changing S_FMT_Cuewright does
// not change it here.
QString S_MSG_MVDWarning;
QString S_MSG_FileNotExist;
QString S_MSG_FolderNotExist;
// The %s follows the full stop with no blank or line break between them. The inserted text must
// therefore begin with its own separator: a bare "a.avi" would give "ordinary files.a.avi", while
// a line break before the name puts it on a line of its own. S_MSG_DroppedFilesNotOpened is built
// the same way.
QString S_MSG_DroppedFilesMissing;
QString S_MSG_DroppedFilesNotOpened;
// Closes a shortened list of names. The number is that of the names left out, not of the whole
// list: with 12 names of which 10 are shown, the value to insert is 2, giving "... and 2 more".
QString S_MSG_DroppedFilesMore;
QString S_MSG_SaveSecondSubtitles;
QString S_MSG_SaveFirstSubtitles;
QString S_MSG_MovieLoadError;
QString S_MSG_ModeNotSupported;
QString S_MSG_ErrorWritingSub;
QString S_MSG_ErrorWritingMVD;
QString S_MSG_FilmNotLoaded;
// Names in this unit say Main where the wording says "First": this text, S_HEADER_MainSubtitles
// and S_SUB_Main all show the user the word "First". Search by the wording as well as by the name
// when looking for a text.
QString S_MSG_MainSubsNotLoaded;
// The placeholder opens the sentence, so what goes in needs a capital letter. S_SUB_Main and
// S_SUB_Second have that form: "First" gives "First subtitles not saved. Do you want to save them
// before loading the new subtitles?". The next variable asks the same without mentioning a load.
QString S_MSG_SubtitlesNotSavedOpen;
QString S_MSG_SubtitlesNotSaved;
QString S_MSG_SubtitleFileNotExist;
QString S_MSG_CantReadSubsFromMVD;
QString S_MSG_BadMVDFile;
// The wording lists what a file or folder name may not contain in a movie description, and gives
// the reason: such a name would be read back as a different one. The backslash is ruled out for
// folders alone. The offending name goes at the very end, where its length cannot break up the
// explanation.
QString S_MSG_MVDNameNotKept;
// Covers the title as composed, that is, the entry's name followed by its original name in
// brackets. Unpaired brackets matter because the closing bracket marks where the original name
// ends: an original name such as "Part (1" leaves one bracket open and would not be read back as
// written.
QString S_MSG_MVDTitleNotKept;
QString S_MSG_PlayListNotSaved;
// Starts with a small letter and has no final full stop, because it is a reason to be set after
// something else. It has the form FileWithReason expects for its Reason: "list.m3u (the list could
// not be read when it was opened, ...)". The wording should stay a clause of this kind if it is
// edited.
QString S_MSG_PlayListNotReadNotWritten;
// Differs from the previous text in its cause: here the list is not unreadable, but names itself,
// directly or through another list, or lies too deep. Reading it again at that place could go on
// without end, so the entry there is left unread and its changes have no complete list to be
// written from.
QString S_MSG_PlayListNotReadInsideItself;
// Describes two copies of one list in the playlist, where one copy was saved after the other was
// read. Writing the older copy would undo the newer save, which is why the wording offers undoing
// the changes or removing the entry.
QString S_MSG_PlayListWrittenSinceNotWritten;
// Here no copy has been saved yet, but copies of one list differ, so there is no telling which
// should win and none is written. The wording excludes a length found during playback from the
// comparison: two copies that differ in that alone still count as the same.
QString S_MSG_PlayListChangedApartNotWritten;
QString S_MSG_PlayListOwnEntryNotWritten;
// Tells of a save that failed part of the way: this list had already been written by then, and its
// former contents could not be restored. It is a clause like its neighbours, without a capital or
// a full stop.
QString S_MSG_PlayListWrittenBeforeFailure;
// Begins with "so" and therefore needs a cause in front of it, unlike the other playlist reasons,
// which can stand directly after a file name. Put after a name alone it would read as a broken
// sentence.
QString S_MSG_PlayListChangesNotWritable;
// The quotation marks around the entry's name belong to the wording, so the name is inserted
// without any. The order of steps it gives matters: a title entry refers to a disc, which has to
// be open before the playlist that uses it.
QString S_MSG_DVDTitleWithoutDisc;
QString S_MSG_DVDChapterWithoutDisc;
// Ends in a colon because the line numbers are meant to follow it. The count covers errors and
// warnings together: 3 errors and 2 warnings make "5 errors (warnings) found on lines:".
QString S_MSG_ErrorSubLoadErrorsFound;
QString S_MSG_ErrorSubLoadNoSubs;
QString S_MSG_ErrorReadingSubtitles;
// One of the rows whose two wordings differ: after InitProgramTexts the variable holds the Czech
// text, and the English one stays in the table for whoever reads it through ProgramTextTable. Both
// hold one %s for the file name, and that has to remain true of each wording separately.
QString S_MSG_ErrorIniFile;
// Makes two things clear to the user: the damaged layout is dropped as a whole, so no window ends
// up with half of it, and the remaining settings of the same file are still taken over. The
// placeholder is the file that holds the layout.
QString S_MSG_LayoutRecordRefused;
// The line break before %s puts the text to be removed on a line of its own, and the blank before
// the question mark keeps that mark from looking like part of it: "Hello" is shown as "Hello ?".
QString S_MSG_RemoveText;
QString S_MSG_Bracket;
QString S_MSG_MinGreaterMax;
QString S_MSG_DoYouWantReplace;
QString S_MSG_NoSubSelected;
QString S_MSG_TrBadStyle;
QString S_MSG_TrBadLine;
// This text and S_MSG_TrErrorZero lack a final full stop and fit the placeholder of
// S_MSG_TransitionTimingError, which would then read "Incorrect transition times. End time must be
// greater than start time". Equal times break the rule as well, since the end has to be greater.
QString S_MSG_TrErrorEndBigger;
QString S_MSG_TrErrorZero;
QString S_MSG_TransitionTimingError;
QString S_MSG_NoTransitionSelected;
QString S_MSG_SubtitleEmpty;
QString S_MSG_OnlyFrameModeSubs;
// Both limits in the wording are exclusive. If the last subtitle starts at 10 minutes, neither 0
// nor exactly 10 minutes qualifies, but 9:59 does; a split at or after that start would leave no
// subtitle starting in the second part.
QString S_MSG_BadSplitTime;
QString S_MSG_NoSecondSubtitles;
QString S_MSG_FirstSubLenError;
QString S_MSG_InvalidExcludeChar;
QString S_MSG_InvalidScreenWidth;
QString S_MSG_DoYouWantRemoveSubtitle;
QString S_MSG_DoYouWantRemoveSubtitles;
QString S_MSG_OCR_DoYouWantCorrect;
QString S_MSG_DoYouWantDeleteResync;
QString S_MSG_DoYouWantDiscardResync;
QString S_MSG_ErrorLoadingResync;
// Two %d, the number of the point before the number of the subtitle. Filled with 2 and 140 it
// starts "Synchronization point 2 belongs to subtitle 140". The last sentence promises that
// nothing was altered, so the text suits a check made before the first time is changed.
QString S_MSG_ResyncPointNoSubtitle;
QString S_MSG_ErrorLoadingOCR;
QString S_MSG_DoYouWantDeleteOcr;
QString S_MSG_DoYouWantDiscardOcr;
// Takes two numbers and then a string. Having the edited subtitle as a string leaves room for
// something other than a number when none is being edited. With 10, 2 and "7" the end reads
// "Selection count: 2.   Edited subtitle: 7."; the three blanks between the parts stand in for
// columns.
QString S_MSG_SubStats;
QString S_MSG_SpellReplaceWord;
QString S_MSG_SubOffset;
QString S_MSG_ResetDefaultSettings;
QString S_MSG_ResetDefaultControls;
QString S_MSG_DoYouWantDeleteAllStyles;
// The placeholder stands between the question and the bracket and acts as the separator, not as a
// name. Empty, it gives "new styles?(existing styles", so a blank or a line break is what belongs
// there.
QString S_MSG_LoadStyles;
QString S_MSG_DoYouWantDeleteUnusedStyles;
QString S_MSG_DoYouWantDeleteStyle;
// The built-in wording is Czech here too. Its second sentence says that the old name is kept,
// which limits the text to places where an empty name is turned down and the former one stays.
QString S_MSG_StyleNameEmpty;
QString S_MSG_HelpViewerMissing;
QString S_MSG_SpellCheckNotStarted;
QString S_MSG_SpellListsNotSaved;
QString S_MSG_OcrListEmpty;
QString S_MSG_NoSubtitles;
QString S_MSG_Off;
QString S_MSG_On;
// S_MSG_Confirmation, S_MSG_Information, S_MSG_Error and S_MSG_Warning double as message box
// captions. The unit's initialiser passes their addresses to SetMessageBoxCaptions in another
// order than here: warning, error, information, confirmation. That order is tied to the call,
// whereas the order of these definitions can change freely.
QString S_MSG_Confirmation;
QString S_MSG_Information;
// Starts as "Chyba", while S_MSG_Confirmation and S_MSG_Information start in English.
// S_OCR_HEADER_Error begins with the same word but is a separate text with its own key, so the
// caption and the column header can be worded apart.
QString S_MSG_Error;
QString S_MSG_Warning;
QString S_MSG_ClearAllNames;
QString S_MSG_FilesExported;
QString S_MSG_NoFileLoaded;
QString S_MSG_AbortingHTTP;
QString S_MSG_InitializingHTTP;
// The number tells which expression of the parser definition is at fault, not an error code: with
// 4 the text ends in "(invalid expression 4)".
QString S_MSG_ParserError;
QString S_MSG_ErrorGettingData;
// By its wording the number is a count of bytes received so far, not a percentage as the name
// suggests; a value of 2048 belongs here, not 40. S_MSG_PercentLoadingFile likewise counts
// characters.
QString S_MSG_PercentReceivingFile;
QString S_MSG_PercentLoadingFile;
QString S_MSG_NoParserLoaded;
QString S_MSG_OnlyHttpAddresses;
// The unit is part of the wording, so the number has to be in megabytes: a limit of 8 MB is passed
// as 8, not as a count of bytes. S_MSG_ServerStalled does the same with seconds.
QString S_MSG_PageTooLarge;
QString S_MSG_ServerStalled;
// Two numbers of the same kind, which the compiler cannot tell apart if they are swapped: first
// the bytes that arrived, then the bytes announced. With 500 and 1200 it reads "after 500 of the
// 1200 bytes it announced".
QString S_MSG_PageCutShort;
QString S_MSG_RedirectRefused;
// The number is the limit, not how many redirects took place. With a limit of 5, the sixth
// redirect is the one to report, and the text says "more than 5 times".
QString S_MSG_TooManyRedirects;
QString S_MSG_TimestampFormat;
QString S_MSG_UseEmptySubsDelims;
QString S_MSG_ErrorLoadingFile;
QString S_MSG_ErrorSavingFile;
// The line number comes before the encoding's name, the reverse of the S_MSG_EncodingCannotHold
// texts, where the encoding comes first and the line last. Arguments cannot be carried over from
// one to the other unchanged.
QString S_MSG_TextNotInEncoding;
QString S_MSG_FirstSubsNotSavedTo;
QString S_MSG_SecondSubsNotSavedTo;
QString S_MSG_EncodingCannotHoldChar;
// Leaves out the character and gives its code point alone, for a character that would not show up
// between quotation marks, such as a control character. It therefore takes three values where
// S_MSG_EncodingCannotHoldChar takes four.
QString S_MSG_EncodingCannotHoldCode;
QString S_MSG_EncodingCannotHoldCharInSub;
QString S_MSG_EncodingCannotHoldCodeInSub;
// Three strings: the button's label, then two menu levels joined by "›". That sign is not ASCII
// and takes several bytes in the table, one of the reasons why InitProgramTexts decodes wordings
// as UTF-8. The labels are inserted rather than written out, so the sentence can follow their
// current wording.
QString S_MSG_ChooseEncodingUnderArrow;
QString S_MSG_FileNotWritten;
QString S_MSG_FileNotRead;
QString S_MSG_NoSaveFormat;
QString S_MSG_UnknownSaveFormat;
QString S_MSG_UnknownEncoding;
// The two strings play different parts: the first names what did the converting, the second gives
// the reason after the colon. Swapped, the sentence would still be formed but make no sense, and
// no type check would notice.
QString S_MSG_EncodingConversionFailed;
QString S_MSG_MediaStreamNotAdded;
QString S_ERR_NoSubtitles;

// Grid and list headers
QString S_HEADER_Property;
// The hint about F2 is part of the header, so it is translated along with it. Code looking for
// this column should compare with the variable, not with the plain word "Value".
QString S_HEADER_Value;
QString S_HEADER_Loop;
QString S_HEADER_Duration;
QString S_HEADER_Name;
QString S_HEADER_File;
QString S_HEADER_Embedable;
// Has the same wording as S_HEADER_Name and S_MD_Name but its own variable and key. A language may
// need different words for the name of a style, an item or a film, so the three should not be
// merged.
QString S_HEADER_StyleName;
QString S_HEADER_StyleSource;
QString S_HEADER_LineCharCount;
QString S_HEADER_MarginAll;
QString S_HEADER_CharCount;
QString S_HEADER_Effect;
QString S_HEADER_CharName;
QString S_HEADER_MarginV2;
// Shown as "Margin V", without the 1, while S_HEADER_MarginV2 is shown as "Margin V2". A format
// with one vertical margin can use this header without suggesting a second.
QString S_HEADER_MarginV1;
QString S_HEADER_MarginR;
QString S_HEADER_MarginL;
QString S_HEADER_Type;
QString S_HEADER_Layer;
QString S_HEADER_Style;
QString S_HEADER_SecondSubtitles;
QString S_HEADER_MainSubtitles;
// Here "No." abbreviates "number" and has nothing to do with the answer in S_No.
// S_RESYNCHEADER_SubtitleNo says "Sub. No.", as in that list the number of a subtitle stands
// beside other times and could be taken for the number of the point.
QString S_HEADER_SubtitleNo;
QString S_HEADER_SubtitleText;
QString S_HEADER_SubtitleStart;
QString S_HEADER_SubtitleEnd;
QString S_HEADER_LineCount;
QString S_HEADER_Flags;
QString S_HEADER_Controls;
QString S_RESYNCHEADER_NewStart;
QString S_RESYNCHEADER_Difference;
QString S_RESYNCHEADER_OldStart;
QString S_RESYNCHEADER_SubtitleNo;
// The S_OCRHEADER_ names head the columns of the correction rules, and the S_OCR_HEADER_ names
// below, with one more underscore, head the results. The two sets also start differently: these in
// English, the results in Czech.
QString S_OCRHEADER_AskWhere;
QString S_OCRHEADER_ReplaceWhere;
QString S_OCRHEADER_ReplaceWith;
QString S_OCRHEADER_SearchFor;
QString S_OCR_HEADER_Rejected;
// The wording is "Opraveno", or "Corrected" in English, so the column is about corrections carried
// out, as the opposite of S_OCR_HEADER_Rejected.
QString S_OCR_HEADER_Used;
QString S_OCR_HEADER_Error;
QString S_GRID_SubtitleEditors;

// Text-recognition repair
QString S_OCRPOSITEM_wpExceptCaps;
QString S_OCRPOSITEM_wpBetweenCaps;
QString S_OCRPOSITEM_wpExceptBeginning;
QString S_OCRPOSITEM_wpAnywhere;
QString S_OCRPOSITEM_wpBeginning;
QString S_OCRPOSITEM_wpNoWhere;
QString S_OCR_Total;
// First the number of the subtitle, then the total in brackets: "Subtitle 12 (340 total)" for 12
// and 340. Swapped arguments would name a subtitle beyond the end of the list.
QString S_OCR_Sub;

// Units and time display
QString UNIT_None;
QString UNIT_Frame;
QString UNIT_Time;
QString UNIT_Chars;
// Milliseconds, in contrast to UNIT_GlobalSec, which is "s" for seconds. The number shown beside
// either has to be in the matching unit: 1500 with this one is 1.5 with the other.
QString UNIT_MSec;
QString UNIT_GlobalSec;
// The texts ending in _Short are abbreviations for places with little room, such as "rem." for the
// time remaining. The S_TimeMode texts further down spell the same ideas out: "Remaining - current
// item" and "Remaining - total".
QString S_TimeCat_Short;
QString S_TimeCat_PLS_Short;
QString S_TimeType_NextSub_Short;
QString S_TimeType_Total_Short;
QString S_TimeType_EstEnd_Short;
QString S_TimeType_Clock_Short;
QString S_TimeType_Remaining_Short;
QString S_TimeType_Elapsed_Short;
QString S_TimeModeTemplateBig;
QString S_TimeModeTemplateSmall;
QString S_TimeModeClock;
// Despite Clock in the name, the wording is "Estimated end - item": the time of day at which the
// current item should finish. S_TimeModeClockEndPLS gives the same for the whole playlist, worded
// as "total".
QString S_TimeModeClockEndItem;
QString S_TimeModeClockEndPLS;
QString S_TimeModeNextSub;
QString S_TimeModeElapsedItem;
QString S_TimeModeElapsedPLS;
QString S_TimeModeRemainingItem;
QString S_TimeModeRemainingPLS;
QString S_ActualPosition;
QString S_MODE_Time;
QString S_MODE_Frames;

// Player and on-screen display
QString S_OSD_Volume;
QString S_OSD_SideRatio;
QString S_OSD_OffsetY;
QString S_OSD_OffsetX;
QString S_OSD_Zoom;
QString S_OSD_Contrast;
QString S_OSD_Brightness;
QString S_OSD_Gamma;
// A label made from the stream's number, for example "Audio stream 2". S_STREAM_Audio_All has no
// number and stands for all of them together.
QString S_STREAM_Audio;
QString S_STREAM_Audio_All;
QString S_PICK_SeekBar_Maintain;
QString S_PICK_SeekBar_Pause;
QString S_PICK_SeekBar_Play;
QString S_CAPT_Monitor;
QString S_SubNone;
QString S_CWSubtitles;
// Carries an S_MSG_ name although its row is in the player's section of the table. The reason goes
// in brackets in the middle of the sentence, so it should be short and without a full stop; the
// rest tells the user that the subtitles still appear, drawn by the player.
QString S_MSG_RendererRefused;
QString S_AutoChapter;
QString S_FilterProperties;
QString S_FilterNoProperties;
// Two strings with a blank between them, which suits an amount followed by its unit: "500" and the
// "ms" of UNIT_MSec end the text in "500 ms". Being strings, both are formatted before they are
// inserted.
QString S_DragMoveBy;

// DVD
QString S_DVD_Angles;
QString S_DVD_SubPictures;
QString S_DVD_Chapters;
QString S_DVD_Titles;
QString S_DVD_Angle;
QString S_DVD_SubPictureNone;
// A number and a string, as in "SubPicture 1 - English". The other singular DVD labels take the
// number alone, so the same arguments do not serve for both kinds.
QString S_DVD_SubPicture;
QString S_DVD_Chapter;
QString S_DVD_Title;
QString S_DVD_ERR_Renderfail;
QString S_DVD_ERR_DecNotEnough;
QString S_DVD_ERR_NumStreamsFailed;
QString S_DVD_ERR_NoLine21Out;
QString S_DVD_ERR_NoLine21In;
QString S_DVD_ERR_DvdVolUnknown;
QString S_DVD_ERR_DvdVolInvalid;
QString S_DVD_ERR_InvalidArg;
// "Ag" has two letters because angle and audio share their first one; audio is "Au". Subpicture,
// chapter and title differ in their first letter and get by with one. A translation has to keep
// the five distinct, or two entries would look alike.
QString S_DVD_Shortcut_Angle;
QString S_DVD_Shortcut_Sub;
QString S_DVD_Shortcut_Audio;
QString S_DVD_Shortcut_Chapter;
QString S_DVD_Shortcut_Title;
// The first string is the disc's label, placed in single quotation marks by the wording, and the
// second stands in brackets after it. An empty label would show as a pair of quotation marks with
// nothing between; S_VolumeEmpty is the text for that case.
QString S_DVDPatchExists;
QString S_VolumeEmpty;
QString S_MustBeInDVDMode;
QString S_OriginalDoesNotExist;

// Formats and file types
QString S_FMT_ASS;
QString S_FMT_SSAv4;
// The format names around it, such as "SRT" and "MicroDVD", are the same in both wordings, but
// this is an ordinary word and starts in Czech as "Neznámý". It should not be used as a fixed mark
// for an unknown format, since its contents depend on the language.
QString S_FMT_Unknown;
QString S_FMT_Original;
QString S_FMT_SimpleTime;
QString S_FMT_SRT;
QString S_FMT_MDVD;
// The S_FTYPE_ texts describe kinds of file in words and start in Czech, here "Všechny soubory"
// for "All files". They hold no file name patterns, unlike S_ScriptFilesFilter, which has its
// patterns inside the text.
QString S_FTYPE_All;
QString S_FTYPE_Unknown;
QString S_FTYPE_SUB;
QString S_FTYPE_PLS;
QString S_FTYPE_WSP;
QString S_FTYPE_MVD;
QString S_FTYPE_AV;
QString S_PLSFMT_PLS;
QString S_PLSFMT_M3U;
// Descriptions and patterns alternate, parted by "|": "Ruby files" with *.rb, then "All files"
// with *.*, two entries in all. A translation may change the descriptions but must keep the bars
// and patterns; one bar lost would turn a pattern into a description and shift everything after
// it.
QString S_ScriptFilesFilter;

// Movie data and playlists
QString S_MD_DefaultGenres;
QString S_MD_Rating;
QString S_MD_Abstract;
QString S_MD_Actors;
QString S_MD_DirectedBy;
QString S_MD_Year;
QString S_MD_Country;
QString S_MD_Genre;
QString S_MD_OriginalName;
QString S_MD_Name;
QString S_MD_NationalDBID;
// The wording asks for a URL although the name speaks of an ID, and the same goes for
// S_MD_NationalDBID. The user is thus led to enter a whole address, not a bare number.
QString S_MD_IMDB_ID;
// A language code, a blank and the language's name in one text: "ENG English". The blank parts the
// two, so the code must stay first and contain none.
QString S_MVD_DefaultSubtitleTag;
QString S_OpenFile;
QString S_SubLanguage;
QString S_Note;
QString S_Language;
QString S_History;
QString S_FileName;
QString S_Subtitles;
QString S_Template;

// Movie conversion
QString C_Convert_NotConnected;
QString C_Convert_Output;
QString C_Convert_Input;
QString S_Convert_Capt_FilterPropertiesNA;
QString S_Convert_Capt_FilterProperties;
// Has one %s for the partner of the connection. As with the other names, the exact spelling is
// repeated in the table row as the key, so the two have to be changed together or not at all.
QString S_Convert_Capt_PinConnectdTo;
QString S_Convert_Capt_PinDirection;
QString S_Convert_Capt_PinFilter;
// Concerns a conversion that would write over what it is still reading: the target may not be one
// of its sources, of which there can be several.
QString S_Convert_Error_OutputFileSame;
QString S_Convert_Error_NoSubtitleSource;
QString S_Convert_Error_NoMatroskaMuxer;
QString S_Convert_Error_NoSplitters;
QString S_Convert_Error_BuildingGraph;
QString S_Convert_Error_Running;
QString S_Convert_Error_ReadTimeout;
// Two strings, the file and then the reason: "Cannot write film.mkv: disk full".
// S_Convert_Error_ReadTimeout takes the file alone, because its reason, the time running out, is
// already in the wording.
QString S_Convert_Error_CannotWrite;
QString S_Convert_Error_SubtitlesNotMuxed;
QString S_Convert_Error_TrackNotMuxed;

// Remote control
QString S_WINLIRC_Command;
QString S_WINLIRC;
QString S_WINLIRC_Lookup;
QString S_WINLIRC_Error;
// The name sounds like a command, but the wording "Disconnected" is a state, like
// S_WINLIRC_Connecting and S_WINLIRC_Connected. It belongs in a status display, not on a button.
QString S_WINLIRC_Disconnect;
QString S_WINLIRC_Connecting;
QString S_WINLIRC_Connected;
// A warning, not a refusal. A loopback address stays on the user's own machine; with any other,
// the program obeys a server elsewhere on the network, and the wording says so plainly. The
// placeholder is the address as entered, so the user can compare it with what was meant.
QString S_WINLIRC_NotLoopback;

// Buttons, answers and settings pick lists
QString S_BTNOK;
QString S_Ignore;
QString S_No;
QString S_Yes;
// In the S_Accel texts the "&" marks the letter used with Alt, as Qt button labels expect, and is
// not shown there. The marked letters M, C, N and Y differ, so the four can share a dialog without
// a clash. S_Yes and S_No are the same words without the mark, for places that would show the "&"
// itself.
QString S_AccelMore;
QString S_AccelCancel;
QString S_AccelNo;
QString S_AccelYes;
QString S_MoreButtons;
QString S_TLBVisible;
QString S_Controls;
QString S_Enabled;
// The three layout texts and the three theme texts after them describe the same choice: keep what
// was in use at exit, take a named one, or take none of one's own. The two sets end differently:
// "Do not load layouts" against "Use default theme".
QString S_LayoutType_Retain;
QString S_LayoutType_Specific;
QString S_LayoutType_Default;
QString S_Themetype_Retain;
QString S_Themetype_Specific;
QString S_Themetype_Default;

// Subtitle lists
QString S_SUB_Main;
QString S_SUB_Second;

// Editor and styles
QString S_POSITION_Bottom;
QString S_POSITION_Top;
// A name with a number in it: 2 gives "Přechod_styl_2" from the built-in wording and
// "Transition_style_2" from the English one. Because the word depends on the language, styles made
// under another wording cannot be recognised by comparing with this text.
QString S_TransitionStyle;
QString S_ReformatChange;
QString S_NewSubtitle;
QString S_Styl;
// Written with an underscore where other texts have a blank, like S_SRTStyle and S_MicroDVDStyle.
// It serves as the name of a style, not as a sentence for the user, so a translation should keep
// to that form.
QString S_NewStyle;
QString S_SRTStyle;
QString S_MicroDVDStyle;
QString S_StyleSource_Subs;
QString S_StyleSource_Local;
QString S_OFFSET_Caption;

// Scripting
QString S_SCRIPT_TextHintDown;
QString S_SCRIPT_TextHintUp;
QString S_SCRIPT_Text;
QString S_SCRIPT_SampleScript;
QString S_SCRIPT_Sample;
// The number comes after a colon instead of before the noun, so the sentence suits one thread as
// well as several and needs no plural form: "did not end with it: 1." The wording also tells what
// becomes of those threads: they go on running and hold up no later script.
QString S_SCRIPT_ThreadsGivenUp;

// The colour picker
QString S_COLOR_Custom;
// The dots follow the custom of marking an entry that opens a dialog. S_COLOR_Custom is the same
// word without them and names the kind of colour instead.
QString S_COLOR_CustomDialog;
QString S_COLOR_None;
QString S_COLOR_Default;
// Has its wording in unregisteredTexts, not in programTexts. InitProgramTexts fills it like the
// others, but RegisterStringConsts passes it by, so it is not offered for replacement by name
// there.
QString S_MSG_ScriptRunning;

// The program's own name, kept in unregisteredTexts so that RegisterStringConsts does not offer it
// for translation. The name also occurs written out in other wordings, for example that of
// S_MSG_MVDWarning, and those are not built from this variable.
QString S_FMT_Cuewright;
// Stands among variables that are not registered, but has a row in programTexts, in the movie
// conversion section, and so is registered. The table a text is in decides this, not the place of
// its definition.
QString S_MSG_MovieConversionComplete;
QString S_MSG_PlaybackError;
// Together with S_EnglishDefault it names a language choice that comes from the program rather
// than from a file. The dashes around the name set it apart from real language names, and the rest
// is a hint on how to edit the field.
QString S_InternalLanguage;
QString S_EnglishDefault;

namespace {

// A row holds the variable's address, its name as the registration key, the built-in wording and
// the English wording. For S_MSG_Error that is "S_MSG_Error", "Chyba", "Error": the variable
// starts as "Chyba". A new text needs a definition above and a row here; without a row it stays
// empty and unregistered. Both wordings must keep the same placeholders in the same order, since
// the calling code passes the same arguments whichever one is in use.
const TProgramText programTexts[] = {
    // Messages
    {&S_MSG_FileChangedSave, "S_MSG_FileChangedSave", "File %s was changed. Do you want to save it?", "File %s was changed. Do you want to save it?"},
    {&S_MSG_SubNotFound, "S_MSG_SubNotFound", "No subtitle found that matches the search criteria.", "No subtitle found that matches the search criteria."},
    {&S_MSG_BadTSInput, "S_MSG_BadTSInput", "Incorrect timestamp value!", "Incorrect timestamp value!"},
    {&S_MSG_TextNotFound, "S_MSG_TextNotFound", "Text not found.", "Text not found."},
    {&S_MSG_AllreadyAtEnd, "S_MSG_AllreadyAtEnd", "Search is on the end. Can't search down.", "Search is on the end. Can't search down."},
    {&S_MSG_AllreadyAtStart, "S_MSG_AllreadyAtStart", "Search is on the beginning. Can't search up.", "Search is on the beginning. Can't search up."},
    {&S_MSG_WannaCopyText, "S_MSG_WannaCopyText", "Do you want to copy the text?", "Do you want to copy the text?"},
    {&S_MSG_WannaCopyTimeStamps, "S_MSG_WannaCopyTimeStamps", "Do you want to copy the timestamps?", "Do you want to copy the timestamps?"},
    {&S_MSG_DestSubsNotEnough, "S_MSG_DestSubsNotEnough", "Index of selected subtitle is greater than count of destination subtitles", "Index of selected subtitle is greater than count of destination subtitles"},
    {&S_MSG_WannaJoinSub, "S_MSG_WannaJoinSub", "Do you want to merge selected subtitle with the next one?", "Do you want to merge selected subtitle with the next one?"},
    {&S_MSG_WannaJoinSubs, "S_MSG_WannaJoinSubs", "Do you want to merge selected subtitles (%d)?", "Do you want to merge selected subtitles (%d)?"},
    {&S_MSG_SplitBadSelection, "S_MSG_SplitBadSelection", "Bad subtitle selection. Only subtitles with 2 or more lines can be split", "Bad subtitle selection. Only subtitles with 2 or more lines can be split"},
    {&S_MSG_JoinBadSelection, "S_MSG_JoinBadSelection", "Bad subtitle selection. Last subtitle can't be merged", "Bad subtitle selection. Last subtitle can't be merged"},
    {&S_MSG_HUF_Snout, "S_MSG_HUF_Snout", "That's MY snout, touch YOURS!!!", "That's MY snout, touch YOURS!!!"},
    {&S_MSG_HUF_Eye, "S_MSG_HUF_Eye", "Don't touch my eye!!!", "Don't touch my eye!!!"},
    {&S_MSG_HUF_Ear, "S_MSG_HUF_Ear", "Scratch my ear, i like it!!!", "Scratch my ear, i like it!!!"},
    {&S_MSG_MVDWarning, "S_MSG_MVDWarning", "Selected MVD file allready exists. MVD support in Cuewright is limited\r\nonly to essential minimum and some extended information may be lost.\r\nDo you want to overwrite the existing file?", "Selected MVD file allready exists. MVD support in Cuewright is limited\r\nonly to essential minimum and some extended information may be lost.\r\nDo you want to overwrite the existing file?"},
    {&S_MSG_FileNotExist, "S_MSG_FileNotExist", "File %s does not exist.", "File %s does not exist."},
    {&S_MSG_FolderNotExist, "S_MSG_FolderNotExist", "Folder %s does not exist.", "Folder %s does not exist."},
    {&S_MSG_DroppedFilesMissing, "S_MSG_DroppedFilesMissing", "These files were not opened: they do not exist or are not ordinary files.%s", "These files were not opened: they do not exist or are not ordinary files.%s"},
    {&S_MSG_DroppedFilesNotOpened, "S_MSG_DroppedFilesNotOpened", "These files could not be opened.%s", "These files could not be opened.%s"},
    {&S_MSG_DroppedFilesMore, "S_MSG_DroppedFilesMore", "... and %d more", "... and %d more"},
    {&S_MSG_SaveSecondSubtitles, "S_MSG_SaveSecondSubtitles", "Save second subtitles", "Save second subtitles"},
    {&S_MSG_SaveFirstSubtitles, "S_MSG_SaveFirstSubtitles", "Save first subtitles", "Save first subtitles"},
    {&S_MSG_MovieLoadError, "S_MSG_MovieLoadError", "Can't open movie file.", "Can't open movie file."},
    {&S_MSG_ModeNotSupported, "S_MSG_ModeNotSupported", "Requested mode not supported by movie.", "Requested mode not supported by movie."},
    {&S_MSG_ErrorWritingSub, "S_MSG_ErrorWritingSub", "Error writing subtitles", "Error writing subtitles"},
    {&S_MSG_ErrorWritingMVD, "S_MSG_ErrorWritingMVD", "Error writing MVD file.", "Error writing MVD file."},
    {&S_MSG_FilmNotLoaded, "S_MSG_FilmNotLoaded", "Movie not loaded.", "Movie not loaded."},
    {&S_MSG_MainSubsNotLoaded, "S_MSG_MainSubsNotLoaded", "First subtitles not loaded.", "First subtitles not loaded."},
    {&S_MSG_SubtitlesNotSavedOpen, "S_MSG_SubtitlesNotSavedOpen", "%s subtitles not saved. Do you want to save them before loading the new subtitles?", "%s subtitles not saved. Do you want to save them before loading the new subtitles?"},
    {&S_MSG_SubtitlesNotSaved, "S_MSG_SubtitlesNotSaved", "%s subtitles not saved. Do you want to save them?", "%s subtitles not saved. Do you want to save them?"},
    {&S_MSG_SubtitleFileNotExist, "S_MSG_SubtitleFileNotExist", "Subtitle file %s does not exist", "Subtitle file %s does not exist"},
    {&S_MSG_CantReadSubsFromMVD, "S_MSG_CantReadSubsFromMVD", "Can't read subtitles from MVD file.", "Can't read subtitles from MVD file."},
    {&S_MSG_BadMVDFile, "S_MSG_BadMVDFile", "Incorrect format of MVD file.", "Incorrect format of MVD file."},
    {&S_MSG_MVDNameNotKept, "S_MSG_MVDNameNotKept", "Movie description not saved. A movie description cannot hold a file or folder name with a semicolon, a line break, a blank at its start or end, or (for a folder) a backslash: it would point elsewhere when read back. The name: %s", "Movie description not saved. A movie description cannot hold a file or folder name with a semicolon, a line break, a blank at its start or end, or (for a folder) a backslash: it would point elsewhere when read back. The name: %s"},
    {&S_MSG_MVDTitleNotKept, "S_MSG_MVDTitleNotKept", "Movie description not saved. Its title, the entry's name with its original name in brackets, would not read back as it is: a title cannot hold a semicolon, a control character or a blank at its start, nor an original name whose brackets do not pair. The title: %s", "Movie description not saved. Its title, the entry's name with its original name in brackets, would not read back as it is: a title cannot hold a semicolon, a control character or a blank at its start, nor an original name whose brackets do not pair. The title: %s"},
    {&S_MSG_PlayListNotSaved, "S_MSG_PlayListNotSaved", "The playlist has changes that are not saved. Do you want to save them?", "The playlist has changes that are not saved. Do you want to save them?"},
    {&S_MSG_PlayListNotReadNotWritten, "S_MSG_PlayListNotReadNotWritten", "the list could not be read when it was opened, so its changes are not written over it: move the entries put into it out again (Move one level up) or remove it from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes", "the list could not be read when it was opened, so its changes are not written over it: move the entries put into it out again (Move one level up) or remove it from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes"},
    {&S_MSG_PlayListNotReadInsideItself, "S_MSG_PlayListNotReadInsideItself", "the list is named inside itself (or nested too deep), so it was not read there, and the changes made there are not written over it: move the entries put there out again (Move one level up) or remove that entry from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes", "the list is named inside itself (or nested too deep), so it was not read there, and the changes made there are not written over it: move the entries put there out again (Move one level up) or remove that entry from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes"},
    {&S_MSG_PlayListWrittenSinceNotWritten, "S_MSG_PlayListWrittenSinceNotWritten", "the list was saved from another place in the playlist after it was read here, so the changes made here are not written over it: undo them or remove this entry from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes", "the list was saved from another place in the playlist after it was read here, so the changes made here are not written over it: undo them or remove this entry from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes"},
    {&S_MSG_PlayListChangedApartNotWritten, "S_MSG_PlayListChangedApartNotWritten", "the playlist holds this list in more than one place and they were changed differently, so none of them is written over it: make them the same again (a length found while playing does not count) or remove all of them but one, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes", "the playlist holds this list in more than one place and they were changed differently, so none of them is written over it: make them the same again (a length found while playing does not count) or remove all of them but one, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes"},
    {&S_MSG_PlayListOwnEntryNotWritten, "S_MSG_PlayListOwnEntryNotWritten", "an entry names the list being saved, so the changes made inside that entry are not written: move them out of it again (Move one level up) or remove that entry from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes", "an entry names the list being saved, so the changes made inside that entry are not written: move them out of it again (Move one level up) or remove that entry from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes"},
    {&S_MSG_PlayListWrittenBeforeFailure, "S_MSG_PlayListWrittenBeforeFailure", "this list was written before the save failed, and it could not be put back as it was", "this list was written before the save failed, and it could not be put back as it was"},
    {&S_MSG_PlayListChangesNotWritable, "S_MSG_PlayListChangesNotWritable", "so its changes are not written to it: make it writable (the file and its folder), undo the changes, or move the entries put into it out again (Move one level up) or remove it from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes", "so its changes are not written to it: make it writable (the file and its folder), undo the changes, or move the entries put into it out again (Move one level up) or remove it from the playlist, then save; or open the playlist again, or close the program, and answer No to saving it, which drops its changes"},
    {&S_MSG_DVDTitleWithoutDisc, "S_MSG_DVDTitleWithoutDisc", "\"%s\" is a title of a DVD: open the disc first, then the playlist.", "\"%s\" is a title of a DVD: open the disc first, then the playlist."},
    {&S_MSG_DVDChapterWithoutDisc, "S_MSG_DVDChapterWithoutDisc", "\"%s\" is a chapter of a DVD: open the disc first, then the playlist.", "\"%s\" is a chapter of a DVD: open the disc first, then the playlist."},
    {&S_MSG_ErrorSubLoadErrorsFound, "S_MSG_ErrorSubLoadErrorsFound", "%d errors (warnings) found on lines:", "%d errors (warnings) found on lines:"},
    {&S_MSG_ErrorSubLoadNoSubs, "S_MSG_ErrorSubLoadNoSubs", "Error reading subtitles from file %s: No subtitles loaded", "Error reading subtitles from file %s: No subtitles loaded"},
    {&S_MSG_ErrorReadingSubtitles, "S_MSG_ErrorReadingSubtitles", "Error reading subtitles.", "Error reading subtitles."},
    {&S_MSG_ErrorIniFile, "S_MSG_ErrorIniFile", "Chyba při ukládání INI souboru %s", "Error creating INI file %s"},
    {&S_MSG_LayoutRecordRefused, "S_MSG_LayoutRecordRefused", "The toolbar and panel layout stored in %s is damaged or larger than the screens and was not used: the toolbars and panels of every window stay as they were. The rest of the file was read.", "The toolbar and panel layout stored in %s is damaged or larger than the screens and was not used: the toolbars and panels of every window stay as they were. The rest of the file was read."},
    {&S_MSG_RemoveText, "S_MSG_RemoveText", "Do you want to remove this text:\r\n%s ?", "Do you want to remove this text:\r\n%s ?"},
    {&S_MSG_Bracket, "S_MSG_Bracket", "One of the delimiters is empty.", "One of the delimiters is empty."},
    {&S_MSG_MinGreaterMax, "S_MSG_MinGreaterMax", "Minimum value is greater than the maximum value.", "Minimum value is greater than the maximum value."},
    {&S_MSG_DoYouWantReplace, "S_MSG_DoYouWantReplace", "Do you want to replace this text?", "Do you want to replace this text?"},
    {&S_MSG_NoSubSelected, "S_MSG_NoSubSelected", "No subtitle selected.", "No subtitle selected."},
    {&S_MSG_TrBadStyle, "S_MSG_TrBadStyle", "Bad target style.", "Bad target style."},
    {&S_MSG_TrBadLine, "S_MSG_TrBadLine", "Bad subtitle line selected.", "Bad subtitle line selected."},
    {&S_MSG_TrErrorEndBigger, "S_MSG_TrErrorEndBigger", "End time must be greater than start time", "End time must be greater than start time"},
    {&S_MSG_TrErrorZero, "S_MSG_TrErrorZero", "Times and step count must be greater than zero", "Times and step count must be greater than zero"},
    {&S_MSG_TransitionTimingError, "S_MSG_TransitionTimingError", "Incorrect transition times. %s", "Incorrect transition times. %s"},
    {&S_MSG_NoTransitionSelected, "S_MSG_NoTransitionSelected", "No transition selected!", "No transition selected!"},
    {&S_MSG_SubtitleEmpty, "S_MSG_SubtitleEmpty", "Selected starting subtitle is empty!", "Selected starting subtitle is empty!"},
    {&S_MSG_OnlyFrameModeSubs, "S_MSG_OnlyFrameModeSubs", "This works only with subtitles in frame mode.", "This works only with subtitles in frame mode."},
    {&S_MSG_BadSplitTime, "S_MSG_BadSplitTime", "Incorrect split time. It must be positive and less than start of the last subtitle.", "Incorrect split time. It must be positive and less than start of the last subtitle."},
    {&S_MSG_NoSecondSubtitles, "S_MSG_NoSecondSubtitles", "Second subtitles not loaded.", "Second subtitles not loaded."},
    {&S_MSG_FirstSubLenError, "S_MSG_FirstSubLenError", "Incorrect length of first subtitles. It must be a positive number", "Incorrect length of first subtitles. It must be a positive number"},
    {&S_MSG_InvalidExcludeChar, "S_MSG_InvalidExcludeChar", "Invalid exclude character.", "Invalid exclude character."},
    {&S_MSG_InvalidScreenWidth, "S_MSG_InvalidScreenWidth", "Invalid screen width.", "Invalid screen width."},
    {&S_MSG_DoYouWantRemoveSubtitle, "S_MSG_DoYouWantRemoveSubtitle", "Do you want to remove subtitle?", "Do you want to remove subtitle?"},
    {&S_MSG_DoYouWantRemoveSubtitles, "S_MSG_DoYouWantRemoveSubtitles", "Do you want to remove selected subtitles?", "Do you want to remove selected subtitles?"},
    {&S_MSG_OCR_DoYouWantCorrect, "S_MSG_OCR_DoYouWantCorrect", "Do you want to correct OCR error?", "Do you want to correct OCR error?"},
    {&S_MSG_DoYouWantDeleteResync, "S_MSG_DoYouWantDeleteResync", "Do you want to remove selected synchronization point?", "Do you want to remove selected synchronization point?"},
    {&S_MSG_DoYouWantDiscardResync, "S_MSG_DoYouWantDiscardResync", "Do you want to discard all synchronization poinst?", "Do you want to discard all synchronization poinst?"},
    {&S_MSG_ErrorLoadingResync, "S_MSG_ErrorLoadingResync", "Error loading synchronization point list!", "Error loading synchronization point list!"},
    {&S_MSG_ResyncPointNoSubtitle, "S_MSG_ResyncPointNoSubtitle", "Synchronization point %d belongs to subtitle %d, which is not in the list any more. Move the point to a subtitle or remove it. The subtitles were not changed.", "Synchronization point %d belongs to subtitle %d, which is not in the list any more. Move the point to a subtitle or remove it. The subtitles were not changed."},
    {&S_MSG_ErrorLoadingOCR, "S_MSG_ErrorLoadingOCR", "Error loading OCR error list!", "Error loading OCR error list!"},
    {&S_MSG_DoYouWantDeleteOcr, "S_MSG_DoYouWantDeleteOcr", "Do you want to remove selected OCR error?", "Do you want to remove selected OCR error?"},
    {&S_MSG_DoYouWantDiscardOcr, "S_MSG_DoYouWantDiscardOcr", "Do you want to discard current OCR error list?", "Do you want to discard current OCR error list?"},
    {&S_MSG_SubStats, "S_MSG_SubStats", "Subtitles count: %d.   Selection count: %d.   Edited subtitle: %s.", "Subtitles count: %d.   Selection count: %d.   Edited subtitle: %s."},
    {&S_MSG_SpellReplaceWord, "S_MSG_SpellReplaceWord", "Enter a new word:", "Enter a new word:"},
    {&S_MSG_SubOffset, "S_MSG_SubOffset", "Subtitle offset: %s", "Subtitle offset: %s"},
    {&S_MSG_ResetDefaultSettings, "S_MSG_ResetDefaultSettings", "Do yoy really want to reset the configuration?", "Do yoy really want to reset the configuration?"},
    {&S_MSG_ResetDefaultControls, "S_MSG_ResetDefaultControls", "Do you want to load default controls configuration?", "Do you want to load default controls configuration?"},
    {&S_MSG_DoYouWantDeleteAllStyles, "S_MSG_DoYouWantDeleteAllStyles", "Do you really want to remove all styles?", "Do you really want to remove all styles?"},
    {&S_MSG_LoadStyles, "S_MSG_LoadStyles", "Do you really want to load new styles?%s(existing styles will be deleted!)", "Do you really want to load new styles?%s(existing styles will be deleted!)"},
    {&S_MSG_DoYouWantDeleteUnusedStyles, "S_MSG_DoYouWantDeleteUnusedStyles", "Do you really want to remove unused styles?", "Do you really want to remove unused styles?"},
    {&S_MSG_DoYouWantDeleteStyle, "S_MSG_DoYouWantDeleteStyle", "Do you want to remove style %s?", "Do you want to remove style %s?"},
    {&S_MSG_StyleNameEmpty, "S_MSG_StyleNameEmpty", "Styl musí mít jméno. Jméno zůstává, jak bylo.", "A style must have a name. The name stays as it was."},
    {&S_MSG_HelpViewerMissing, "S_MSG_HelpViewerMissing", "Unable to view the HTML help: no program to show web pages was found.", "Unable to view the HTML help: no program to show web pages was found."},
    {&S_MSG_SpellCheckNotStarted, "S_MSG_SpellCheckNotStarted", "The spell checker could not start: %s", "The spell checker could not start: %s"},
    {&S_MSG_SpellListsNotSaved, "S_MSG_SpellListsNotSaved", "The personal word lists could not be saved: %s", "The personal word lists could not be saved: %s"},
    {&S_MSG_OcrListEmpty, "S_MSG_OcrListEmpty", "The OCR error list is empty, nothing was saved.", "The OCR error list is empty, nothing was saved."},
    {&S_MSG_NoSubtitles, "S_MSG_NoSubtitles", "No subtitles loaded.", "No subtitles loaded."},
    {&S_MSG_Off, "S_MSG_Off", "Off", "Off"},
    {&S_MSG_On, "S_MSG_On", "On", "On"},
    {&S_MSG_Confirmation, "S_MSG_Confirmation", "Confirmation", "Confirmation"},
    {&S_MSG_Information, "S_MSG_Information", "Information", "Information"},
    {&S_MSG_Error, "S_MSG_Error", "Chyba", "Error"},
    {&S_MSG_Warning, "S_MSG_Warning", "Varování", "Warning"},
    {&S_MSG_ClearAllNames, "S_MSG_ClearAllNames", "Do you want to clear name in all items?", "Do you want to clear name in all items?"},
    {&S_MSG_FilesExported, "S_MSG_FilesExported", "%d files exported.", "%d files exported."},
    {&S_MSG_NoFileLoaded, "S_MSG_NoFileLoaded", "No file loaded.", "No file loaded."},
    {&S_MSG_AbortingHTTP, "S_MSG_AbortingHTTP", "Aborting HTTP tansfer", "Aborting HTTP tansfer"},
    {&S_MSG_InitializingHTTP, "S_MSG_InitializingHTTP", "Initializing HTTP tansfer", "Initializing HTTP tansfer"},
    {&S_MSG_ParserError, "S_MSG_ParserError", "Error in parser definition (invalid expression %d)", "Error in parser definition (invalid expression %d)"},
    {&S_MSG_ErrorGettingData, "S_MSG_ErrorGettingData", "Error getting data from %s.", "Error getting data from %s."},
    {&S_MSG_PercentReceivingFile, "S_MSG_PercentReceivingFile", "%d of bytes received.", "%d of bytes received."},
    {&S_MSG_PercentLoadingFile, "S_MSG_PercentLoadingFile", "%d characters loaded.", "%d characters loaded."},
    {&S_MSG_NoParserLoaded, "S_MSG_NoParserLoaded", "No parser loaded.", "No parser loaded."},
    {&S_MSG_OnlyHttpAddresses, "S_MSG_OnlyHttpAddresses", "Only http and https addresses can be fetched.", "Only http and https addresses can be fetched."},
    {&S_MSG_PageTooLarge, "S_MSG_PageTooLarge", "The page is larger than %d MB.", "The page is larger than %d MB."},
    {&S_MSG_ServerStalled, "S_MSG_ServerStalled", "The server sent nothing for %d seconds.", "The server sent nothing for %d seconds."},
    {&S_MSG_PageCutShort, "S_MSG_PageCutShort", "The server ended the page after %d of the %d bytes it announced.", "The server ended the page after %d of the %d bytes it announced."},
    {&S_MSG_RedirectRefused, "S_MSG_RedirectRefused", "The server redirected to an address that is not followed: %s", "The server redirected to an address that is not followed: %s"},
    {&S_MSG_TooManyRedirects, "S_MSG_TooManyRedirects", "The server redirected more than %d times.", "The server redirected more than %d times."},
    {&S_MSG_TimestampFormat, "S_MSG_TimestampFormat", "Incorrect timestamp format.", "Incorrect timestamp format."},
    {&S_MSG_UseEmptySubsDelims, "S_MSG_UseEmptySubsDelims", "Do you want to use empty delimiters?", "Do you want to use empty delimiters?"},
    {&S_MSG_ErrorLoadingFile, "S_MSG_ErrorLoadingFile", "Error loading file %s.", "Error loading file %s."},
    {&S_MSG_ErrorSavingFile, "S_MSG_ErrorSavingFile", "Error saving file %s.", "Error saving file %s."},
    {&S_MSG_TextNotInEncoding, "S_MSG_TextNotInEncoding", "Line %d holds a character that %s cannot hold. The file was not saved.", "Line %d holds a character that %s cannot hold. The file was not saved."},
    {&S_MSG_FirstSubsNotSavedTo, "S_MSG_FirstSubsNotSavedTo", "The first subtitles were not saved to %s.", "The first subtitles were not saved to %s."},
    {&S_MSG_SecondSubsNotSavedTo, "S_MSG_SecondSubsNotSavedTo", "The second subtitles were not saved to %s.", "The second subtitles were not saved to %s."},
    {&S_MSG_EncodingCannotHoldChar, "S_MSG_EncodingCannotHoldChar", "%s cannot hold the character \"%s\" (U+%s) on line %d.", "%s cannot hold the character \"%s\" (U+%s) on line %d."},
    {&S_MSG_EncodingCannotHoldCode, "S_MSG_EncodingCannotHoldCode", "%s cannot hold the character U+%s on line %d.", "%s cannot hold the character U+%s on line %d."},
    {&S_MSG_EncodingCannotHoldCharInSub, "S_MSG_EncodingCannotHoldCharInSub", "%s cannot hold the character \"%s\" (U+%s) in subtitle %d, on line %d of the file as it would be saved.", "%s cannot hold the character \"%s\" (U+%s) in subtitle %d, on line %d of the file as it would be saved."},
    {&S_MSG_EncodingCannotHoldCodeInSub, "S_MSG_EncodingCannotHoldCodeInSub", "%s cannot hold the character U+%s in subtitle %d, on line %d of the file as it would be saved.", "%s cannot hold the character U+%s in subtitle %d, on line %d of the file as it would be saved."},
    {&S_MSG_ChooseEncodingUnderArrow, "S_MSG_ChooseEncodingUnderArrow", "Choose another encoding under the arrow of the \"%s\" button, in %s › %s, for example UTF-8, and save again.", "Choose another encoding under the arrow of the \"%s\" button, in %s › %s, for example UTF-8, and save again."},
    {&S_MSG_FileNotWritten, "S_MSG_FileNotWritten", "The file could not be written: %s", "The file could not be written: %s"},
    {&S_MSG_FileNotRead, "S_MSG_FileNotRead", "The file could not be read: %s", "The file could not be read: %s"},
    {&S_MSG_NoSaveFormat, "S_MSG_NoSaveFormat", "The subtitles have no format to be saved in: save them with Save as and choose a format.", "The subtitles have no format to be saved in: save them with Save as and choose a format."},
    {&S_MSG_UnknownSaveFormat, "S_MSG_UnknownSaveFormat", "No subtitle format has the number %d.", "No subtitle format has the number %d."},
    {&S_MSG_UnknownEncoding, "S_MSG_UnknownEncoding", "No encoding has the number %d.", "No encoding has the number %d."},
    {&S_MSG_EncodingConversionFailed, "S_MSG_EncodingConversionFailed", "%s could not convert the text: %s", "%s could not convert the text: %s"},
    {&S_MSG_MediaStreamNotAdded, "S_MSG_MediaStreamNotAdded", "A separate media file cannot be added to the film being played.", "A separate media file cannot be added to the film being played."},
    {&S_ERR_NoSubtitles, "S_ERR_NoSubtitles", "No subtitles section found.", "No subtitles section found."},
    // Grid and list headers
    {&S_HEADER_Property, "S_HEADER_Property", "Property", "Property"},
    {&S_HEADER_Value, "S_HEADER_Value", "Value (press F2 to edit)", "Value (press F2 to edit)"},
    {&S_HEADER_Loop, "S_HEADER_Loop", "Loop", "Loop"},
    {&S_HEADER_Duration, "S_HEADER_Duration", "Duration", "Duration"},
    {&S_HEADER_Name, "S_HEADER_Name", "Name", "Name"},
    {&S_HEADER_File, "S_HEADER_File", "File", "File"},
    {&S_HEADER_Embedable, "S_HEADER_Embedable", "Embedable", "Embedable"},
    {&S_HEADER_StyleName, "S_HEADER_StyleName", "Name", "Name"},
    {&S_HEADER_StyleSource, "S_HEADER_StyleSource", "Source", "Source"},
    {&S_HEADER_LineCharCount, "S_HEADER_LineCharCount", "Line ch. cnt.", "Line ch. cnt."},
    {&S_HEADER_MarginAll, "S_HEADER_MarginAll", "Margins", "Margins"},
    {&S_HEADER_CharCount, "S_HEADER_CharCount", "Char. count", "Char. count"},
    {&S_HEADER_Effect, "S_HEADER_Effect", "Effect", "Effect"},
    {&S_HEADER_CharName, "S_HEADER_CharName", "Character / Speaker", "Character / Speaker"},
    {&S_HEADER_MarginV2, "S_HEADER_MarginV2", "Margin V2", "Margin V2"},
    {&S_HEADER_MarginV1, "S_HEADER_MarginV1", "Margin V", "Margin V"},
    {&S_HEADER_MarginR, "S_HEADER_MarginR", "Margin R", "Margin R"},
    {&S_HEADER_MarginL, "S_HEADER_MarginL", "Margin L", "Margin L"},
    {&S_HEADER_Type, "S_HEADER_Type", "Type", "Type"},
    {&S_HEADER_Layer, "S_HEADER_Layer", "Layer", "Layer"},
    {&S_HEADER_Style, "S_HEADER_Style", "Style", "Style"},
    {&S_HEADER_SecondSubtitles, "S_HEADER_SecondSubtitles", "Second subtitles", "Second subtitles"},
    {&S_HEADER_MainSubtitles, "S_HEADER_MainSubtitles", "First subtitles", "First subtitles"},
    {&S_HEADER_SubtitleNo, "S_HEADER_SubtitleNo", "No.", "No."},
    {&S_HEADER_SubtitleText, "S_HEADER_SubtitleText", "Subtitle text", "Subtitle text"},
    {&S_HEADER_SubtitleStart, "S_HEADER_SubtitleStart", "Start", "Start"},
    {&S_HEADER_SubtitleEnd, "S_HEADER_SubtitleEnd", "End", "End"},
    {&S_HEADER_LineCount, "S_HEADER_LineCount", "Lines", "Lines"},
    {&S_HEADER_Flags, "S_HEADER_Flags", "Flags", "Flags"},
    {&S_HEADER_Controls, "S_HEADER_Controls", "Controls", "Controls"},
    {&S_RESYNCHEADER_NewStart, "S_RESYNCHEADER_NewStart", "New start", "New start"},
    {&S_RESYNCHEADER_Difference, "S_RESYNCHEADER_Difference", "Difference", "Difference"},
    {&S_RESYNCHEADER_OldStart, "S_RESYNCHEADER_OldStart", "Old start", "Old start"},
    {&S_RESYNCHEADER_SubtitleNo, "S_RESYNCHEADER_SubtitleNo", "Sub. No.", "Sub. No."},
    {&S_OCRHEADER_AskWhere, "S_OCRHEADER_AskWhere", "Ask where", "Ask where"},
    {&S_OCRHEADER_ReplaceWhere, "S_OCRHEADER_ReplaceWhere", "Replace where", "Replace where"},
    {&S_OCRHEADER_ReplaceWith, "S_OCRHEADER_ReplaceWith", "Replace with", "Replace with"},
    {&S_OCRHEADER_SearchFor, "S_OCRHEADER_SearchFor", "Search for", "Search for"},
    {&S_OCR_HEADER_Rejected, "S_OCR_HEADER_Rejected", "Zamítnuto", "Rejected"},
    {&S_OCR_HEADER_Used, "S_OCR_HEADER_Used", "Opraveno", "Corrected"},
    {&S_OCR_HEADER_Error, "S_OCR_HEADER_Error", "Chyba", "Error"},
    {&S_GRID_SubtitleEditors, "S_GRID_SubtitleEditors", "Editor subtitles list", "Editor subtitles list"},
    // Text-recognition repair
    {&S_OCRPOSITEM_wpExceptCaps, "S_OCRPOSITEM_wpExceptCaps", "Mimo velk. písm.", "Except caps"},
    {&S_OCRPOSITEM_wpBetweenCaps, "S_OCRPOSITEM_wpBetweenCaps", "Mezi velk. písm.", "Between caps"},
    {&S_OCRPOSITEM_wpExceptBeginning, "S_OCRPOSITEM_wpExceptBeginning", "Mimo začátek", "Except start"},
    {&S_OCRPOSITEM_wpAnywhere, "S_OCRPOSITEM_wpAnywhere", "Kdekoliv", "Anywhere"},
    {&S_OCRPOSITEM_wpBeginning, "S_OCRPOSITEM_wpBeginning", "Na začátku", "Start of word"},
    {&S_OCRPOSITEM_wpNoWhere, "S_OCRPOSITEM_wpNoWhere", "Nikde", "Nowhere"},
    {&S_OCR_Total, "S_OCR_Total", "Sum", "Sum"},
    {&S_OCR_Sub, "S_OCR_Sub", "Subtitle %d (%d total)", "Subtitle %d (%d total)"},
    // Units and time display
    {&UNIT_None, "UNIT_None", "---", "---"},
    {&UNIT_Frame, "UNIT_Frame", "Fr.", "Fr."},
    {&UNIT_Time, "UNIT_Time", "HMS", "HMS"},
    {&UNIT_Chars, "UNIT_Chars", "chr.", "chr."},
    {&UNIT_MSec, "UNIT_MSec", "ms", "ms"},
    {&UNIT_GlobalSec, "UNIT_GlobalSec", "s", "s"},
    {&S_TimeCat_Short, "S_TimeCat_Short", "item", "item"},
    {&S_TimeCat_PLS_Short, "S_TimeCat_PLS_Short", "PLS", "PLS"},
    {&S_TimeType_NextSub_Short, "S_TimeType_NextSub_Short", "nsub.", "nsub."},
    {&S_TimeType_Total_Short, "S_TimeType_Total_Short", "tot.", "tot."},
    {&S_TimeType_EstEnd_Short, "S_TimeType_EstEnd_Short", "ete.", "ete."},
    {&S_TimeType_Clock_Short, "S_TimeType_Clock_Short", "clk.", "clk."},
    {&S_TimeType_Remaining_Short, "S_TimeType_Remaining_Short", "rem.", "rem."},
    {&S_TimeType_Elapsed_Short, "S_TimeType_Elapsed_Short", "el.", "el."},
    {&S_TimeModeTemplateBig, "S_TimeModeTemplateBig", "Main time template", "Main time template"},
    {&S_TimeModeTemplateSmall, "S_TimeModeTemplateSmall", "Secondary time template", "Secondary time template"},
    {&S_TimeModeClock, "S_TimeModeClock", "Clock", "Clock"},
    {&S_TimeModeClockEndItem, "S_TimeModeClockEndItem", "Estimated end - item", "Estimated end - item"},
    {&S_TimeModeClockEndPLS, "S_TimeModeClockEndPLS", "Estimated end - total", "Estimated end - total"},
    {&S_TimeModeNextSub, "S_TimeModeNextSub", "To next subtitle", "To next subtitle"},
    {&S_TimeModeElapsedItem, "S_TimeModeElapsedItem", "Elapsed - current item", "Elapsed - current item"},
    {&S_TimeModeElapsedPLS, "S_TimeModeElapsedPLS", "Elapsed - total", "Elapsed - total"},
    {&S_TimeModeRemainingItem, "S_TimeModeRemainingItem", "Remaining - current item", "Remaining - current item"},
    {&S_TimeModeRemainingPLS, "S_TimeModeRemainingPLS", "Remaining - total", "Remaining - total"},
    {&S_ActualPosition, "S_ActualPosition", "Current position", "Current position"},
    {&S_MODE_Time, "S_MODE_Time", "Time", "Time"},
    {&S_MODE_Frames, "S_MODE_Frames", "Frames", "Frames"},
    // Player and on-screen display
    {&S_OSD_Volume, "S_OSD_Volume", "Volume", "Volume"},
    {&S_OSD_SideRatio, "S_OSD_SideRatio", "Aspect ratio", "Aspect ratio"},
    {&S_OSD_OffsetY, "S_OSD_OffsetY", "Y Position", "Y Position"},
    {&S_OSD_OffsetX, "S_OSD_OffsetX", "X Position", "X Position"},
    {&S_OSD_Zoom, "S_OSD_Zoom", "Zoom", "Zoom"},
    {&S_OSD_Contrast, "S_OSD_Contrast", "Contrast", "Contrast"},
    {&S_OSD_Brightness, "S_OSD_Brightness", "Brightness", "Brightness"},
    {&S_OSD_Gamma, "S_OSD_Gamma", "Gamma", "Gamma"},
    {&S_STREAM_Audio, "S_STREAM_Audio", "Audio stream %d", "Audio stream %d"},
    {&S_STREAM_Audio_All, "S_STREAM_Audio_All", "All", "All"},
    {&S_PICK_SeekBar_Maintain, "S_PICK_SeekBar_Maintain", "Maintain previous state", "Maintain previous state"},
    {&S_PICK_SeekBar_Pause, "S_PICK_SeekBar_Pause", "Always pause", "Always pause"},
    {&S_PICK_SeekBar_Play, "S_PICK_SeekBar_Play", "Always play", "Always play"},
    {&S_CAPT_Monitor, "S_CAPT_Monitor", "Monitor %d", "Monitor %d"},
    {&S_SubNone, "S_SubNone", "None", "None"},
    {&S_CWSubtitles, "S_CWSubtitles", "*CW subtitles*", "*CW subtitles*"},
    {&S_MSG_RendererRefused, "S_MSG_RendererRefused", "The video renderer cannot show these subtitles (%s): the player shows them itself",
     "The video renderer cannot show these subtitles (%s): the player shows them itself"},
    {&S_AutoChapter, "S_AutoChapter", "Automatic chapter %d", "Automatic chapter %d"},
    {&S_FilterProperties, "S_FilterProperties", "Settings of %s (read only):", "Settings of %s (read only):"},
    {&S_FilterNoProperties, "S_FilterNoProperties", "No properties are available for %s.", "No properties are available for %s."},
    {&S_DragMoveBy, "S_DragMoveBy", "Change timstamps by %s %s", "Change timstamps by %s %s"},
    // DVD
    {&S_DVD_Angles, "S_DVD_Angles", "Angles", "Angles"},
    {&S_DVD_SubPictures, "S_DVD_SubPictures", "SubPictures", "SubPictures"},
    {&S_DVD_Chapters, "S_DVD_Chapters", "Chapters", "Chapters"},
    {&S_DVD_Titles, "S_DVD_Titles", "Titles", "Titles"},
    {&S_DVD_Angle, "S_DVD_Angle", "Angle %d", "Angle %d"},
    {&S_DVD_SubPictureNone, "S_DVD_SubPictureNone", "No SubPictures", "No SubPictures"},
    {&S_DVD_SubPicture, "S_DVD_SubPicture", "SubPicture %d - %s", "SubPicture %d - %s"},
    {&S_DVD_Chapter, "S_DVD_Chapter", "Chapter %d", "Chapter %d"},
    {&S_DVD_Title, "S_DVD_Title", "Title %d", "Title %d"},
    {&S_DVD_ERR_Renderfail, "S_DVD_ERR_Renderfail", "General error building DVD graph", "General error building DVD graph"},
    {&S_DVD_ERR_DecNotEnough, "S_DVD_ERR_DecNotEnough", "Not enough hardware or software decoders to decode all DVD streams.", "Not enough hardware or software decoders to decode all DVD streams."},
    {&S_DVD_ERR_NumStreamsFailed, "S_DVD_ERR_NumStreamsFailed", "Can not render one or more DVD stream.", "Can not render one or more DVD stream."},
    {&S_DVD_ERR_NoLine21Out, "S_DVD_ERR_NoLine21Out", "DVD Closed captioning error during graph building", "DVD Closed captioning error during graph building"},
    {&S_DVD_ERR_NoLine21In, "S_DVD_ERR_NoLine21In", "DVD Closed captioning error.", "DVD Closed captioning error."},
    {&S_DVD_ERR_DvdVolUnknown, "S_DVD_ERR_DvdVolUnknown", "No DVD volume is specified or is not found.", "No DVD volume is specified or is not found."},
    {&S_DVD_ERR_DvdVolInvalid, "S_DVD_ERR_DvdVolInvalid", "The specified DVD volume does not exist.", "The specified DVD volume does not exist."},
    {&S_DVD_ERR_InvalidArg, "S_DVD_ERR_InvalidArg", "DVD: Invalid Argument", "DVD: Invalid Argument"},
    {&S_DVD_Shortcut_Angle, "S_DVD_Shortcut_Angle", "Ag", "Ag"},
    {&S_DVD_Shortcut_Sub, "S_DVD_Shortcut_Sub", "S", "S"},
    {&S_DVD_Shortcut_Audio, "S_DVD_Shortcut_Audio", "Au", "Au"},
    {&S_DVD_Shortcut_Chapter, "S_DVD_Shortcut_Chapter", "C", "C"},
    {&S_DVD_Shortcut_Title, "S_DVD_Shortcut_Title", "T", "T"},
    {&S_DVDPatchExists, "S_DVDPatchExists", "Patch for DVD labeled '%s' (%s) already exists. Overwrite?", "Patch for DVD labeled '%s' (%s) already exists. Overwrite?"},
    {&S_VolumeEmpty, "S_VolumeEmpty", "Disc volume label empty or not found.", "Disc volume label empty or not found."},
    {&S_MustBeInDVDMode, "S_MustBeInDVDMode", "Must be in DVD mode.", "Must be in DVD mode."},
    {&S_OriginalDoesNotExist, "S_OriginalDoesNotExist", "Original file does not exist.", "Original file does not exist."},
    // Formats and file types
    {&S_FMT_ASS, "S_FMT_ASS", "ASS", "ASS"},
    {&S_FMT_SSAv4, "S_FMT_SSAv4", "SSAv4", "SSAv4"},
    {&S_FMT_Unknown, "S_FMT_Unknown", "Neznámý", "Unknown"},
    {&S_FMT_Original, "S_FMT_Original", "Original", "Original"},
    {&S_FMT_SimpleTime, "S_FMT_SimpleTime", "SimpleTime", "SimpleTime"},
    {&S_FMT_SRT, "S_FMT_SRT", "SRT", "SRT"},
    {&S_FMT_MDVD, "S_FMT_MDVD", "MicroDVD", "MicroDVD"},
    {&S_FTYPE_All, "S_FTYPE_All", "Všechny soubory", "All files"},
    {&S_FTYPE_Unknown, "S_FTYPE_Unknown", "Neznámý typ", "Unknown type"},
    {&S_FTYPE_SUB, "S_FTYPE_SUB", "Titulky", "Subtitles"},
    {&S_FTYPE_PLS, "S_FTYPE_PLS", "Seznam stop", "PlayList"},
    {&S_FTYPE_WSP, "S_FTYPE_WSP", "Pracovní prostředí", "Workspace"},
    {&S_FTYPE_MVD, "S_FTYPE_MVD", "Popis filmu", "Movie description"},
    {&S_FTYPE_AV, "S_FTYPE_AV", "Multimediální soubor", "Multimedia"},
    {&S_PLSFMT_PLS, "S_PLSFMT_PLS", "PLS", "PLS"},
    {&S_PLSFMT_M3U, "S_PLSFMT_M3U", "M3U", "M3U"},
    {&S_ScriptFilesFilter, "S_ScriptFilesFilter", "Ruby files|*.rb|All files|*.*", "Ruby files|*.rb|All files|*.*"},
    // Movie data and playlists
    {&S_MD_DefaultGenres, "S_MD_DefaultGenres", "Action, Adventure, Animation, Comedy, Crime, Documentary, Drama, Family, Fantasy, Film-Noir, Horror, Music, Musical, Mystery, Romance, Sci-Fi, Short, Thriller, War, Western", "Action, Adventure, Animation, Comedy, Crime, Documentary, Drama, Family, Fantasy, Film-Noir, Horror, Music, Musical, Mystery, Romance, Sci-Fi, Short, Thriller, War, Western"},
    {&S_MD_Rating, "S_MD_Rating", "Rating", "Rating"},
    {&S_MD_Abstract, "S_MD_Abstract", "Abstract", "Abstract"},
    {&S_MD_Actors, "S_MD_Actors", "Actors", "Actors"},
    {&S_MD_DirectedBy, "S_MD_DirectedBy", "Directed by", "Directed by"},
    {&S_MD_Year, "S_MD_Year", "Year", "Year"},
    {&S_MD_Country, "S_MD_Country", "Country", "Country"},
    {&S_MD_Genre, "S_MD_Genre", "Genre", "Genre"},
    {&S_MD_OriginalName, "S_MD_OriginalName", "Original name", "Original name"},
    {&S_MD_Name, "S_MD_Name", "Name", "Name"},
    {&S_MD_NationalDBID, "S_MD_NationalDBID", "National DB URL", "National DB URL"},
    {&S_MD_IMDB_ID, "S_MD_IMDB_ID", "IMDB URL", "IMDB URL"},
    {&S_MVD_DefaultSubtitleTag, "S_MVD_DefaultSubtitleTag", "ENG English", "ENG English"},
    {&S_OpenFile, "S_OpenFile", "Open file...", "Open file..."},
    {&S_SubLanguage, "S_SubLanguage", "Subtitles language", "Subtitles language"},
    {&S_Note, "S_Note", "Note", "Note"},
    {&S_Language, "S_Language", "Language", "Language"},
    {&S_History, "S_History", "Viewing history", "Viewing history"},
    {&S_FileName, "S_FileName", "File Name", "File Name"},
    {&S_Subtitles, "S_Subtitles", "Subtitles", "Subtitles"},
    {&S_Template, "S_Template", "Template", "Template"},
    // Movie conversion
    {&C_Convert_NotConnected, "C_Convert_NotConnected", "Not connected", "Not connected"},
    {&C_Convert_Output, "C_Convert_Output", "Output", "Output"},
    {&C_Convert_Input, "C_Convert_Input", "Input", "Input"},
    {&S_Convert_Capt_FilterPropertiesNA, "S_Convert_Capt_FilterPropertiesNA", "Properties not available", "Properties not available"},
    {&S_Convert_Capt_FilterProperties, "S_Convert_Capt_FilterProperties", "Properties", "Properties"},
    {&S_Convert_Capt_PinConnectdTo, "S_Convert_Capt_PinConnectdTo", "Connected to: %s", "Connected to: %s"},
    {&S_Convert_Capt_PinDirection, "S_Convert_Capt_PinDirection", "Direction: %s", "Direction: %s"},
    {&S_Convert_Capt_PinFilter, "S_Convert_Capt_PinFilter", "Filter: %s", "Filter: %s"},
    {&S_Convert_Error_OutputFileSame, "S_Convert_Error_OutputFileSame", "Output file can't be the same as one of the source files", "Output file can't be the same as one of the source files"},
    {&S_Convert_Error_NoSubtitleSource, "S_Convert_Error_NoSubtitleSource", "Can't create instance of Subtitle Source - filter probably not installed", "Can't create instance of Subtitle Source - filter probably not installed"},
    {&S_Convert_Error_NoMatroskaMuxer, "S_Convert_Error_NoMatroskaMuxer", "Can't create instance of Matroska Muxer - filter probably not installed", "Can't create instance of Matroska Muxer - filter probably not installed"},
    {&S_Convert_Error_NoSplitters, "S_Convert_Error_NoSplitters", "No compatible splitters (sources) found", "No compatible splitters (sources) found"},
    {&S_Convert_Error_BuildingGraph, "S_Convert_Error_BuildingGraph", "Error building filter graph", "Error building filter graph"},
    {&S_Convert_Error_Running, "S_Convert_Error_Running", "A conversion is already running.", "A conversion is already running."},
    {&S_Convert_Error_ReadTimeout, "S_Convert_Error_ReadTimeout", "The file %s could not be read in time.", "The file %s could not be read in time."},
    {&S_Convert_Error_CannotWrite, "S_Convert_Error_CannotWrite", "Cannot write %s: %s", "Cannot write %s: %s"},
    {&S_Convert_Error_SubtitlesNotMuxed, "S_Convert_Error_SubtitlesNotMuxed", "The subtitles cannot be muxed.", "The subtitles cannot be muxed."},
    {&S_Convert_Error_TrackNotMuxed, "S_Convert_Error_TrackNotMuxed", "This track cannot be muxed into Matroska: %s", "This track cannot be muxed into Matroska: %s"},
    {&S_MSG_MovieConversionComplete, "S_MSG_MovieConversionComplete", "Movie conversion complete", "Movie conversion complete"},
    // Remote control
    {&S_WINLIRC_Command, "S_WINLIRC_Command", "Command", "Command"},
    {&S_WINLIRC, "S_WINLIRC", "WinLIRC", "WinLIRC"},
    {&S_WINLIRC_Lookup, "S_WINLIRC_Lookup", "Lookup...", "Lookup..."},
    {&S_WINLIRC_Error, "S_WINLIRC_Error", "Error %d", "Error %d"},
    {&S_WINLIRC_Disconnect, "S_WINLIRC_Disconnect", "Disconnected", "Disconnected"},
    {&S_WINLIRC_Connecting, "S_WINLIRC_Connecting", "Connecting...", "Connecting..."},
    {&S_WINLIRC_Connected, "S_WINLIRC_Connected", "Connected", "Connected"},
    {&S_WINLIRC_NotLoopback, "S_WINLIRC_NotLoopback",
     "Warning: %s is not a loopback address (the server there can run commands in this program)",
     "Warning: %s is not a loopback address (the server there can run commands in this program)"},
    // Buttons, answers and settings pick lists
    {&S_BTNOK, "S_BTNOK", "OK", "OK"},
    {&S_Ignore, "S_Ignore", "Ignore", "Ignore"},
    {&S_No, "S_No", "No", "No"},
    {&S_Yes, "S_Yes", "Yes", "Yes"},
    {&S_AccelMore, "S_AccelMore", "&More", "&More"},
    {&S_AccelCancel, "S_AccelCancel", "&Cancel", "&Cancel"},
    {&S_AccelNo, "S_AccelNo", "&No", "&No"},
    {&S_AccelYes, "S_AccelYes", "&Yes", "&Yes"},
    {&S_MoreButtons, "S_MoreButtons", "More Buttons", "More Buttons"},
    {&S_TLBVisible, "S_TLBVisible", "Visible", "Visible"},
    {&S_Controls, "S_Controls", "Controls", "Controls"},
    {&S_Enabled, "S_Enabled", "Enabled", "Enabled"},
    {&S_LayoutType_Retain, "S_LayoutType_Retain", "Remember layout on exit", "Remember layout on exit"},
    {&S_LayoutType_Specific, "S_LayoutType_Specific", "Load specific layout file", "Load specific layout file"},
    {&S_LayoutType_Default, "S_LayoutType_Default", "Do not load layouts", "Do not load layouts"},
    {&S_Themetype_Retain, "S_Themetype_Retain", "Remember theme on exit", "Remember theme on exit"},
    {&S_Themetype_Specific, "S_Themetype_Specific", "Use specific theme", "Use specific theme"},
    {&S_Themetype_Default, "S_Themetype_Default", "Use default theme", "Use default theme"},
    // Subtitle lists
    {&S_SUB_Main, "S_SUB_Main", "First", "First"},
    {&S_SUB_Second, "S_SUB_Second", "Second", "Second"},
    // Editor and styles
    {&S_POSITION_Bottom, "S_POSITION_Bottom", "Bottom", "Bottom"},
    {&S_POSITION_Top, "S_POSITION_Top", "Top", "Top"},
    {&S_TransitionStyle, "S_TransitionStyle", "Přechod_styl_%d", "Transition_style_%d"},
    {&S_ReformatChange, "S_ReformatChange", "Reformat change", "Reformat change"},
    {&S_NewSubtitle, "S_NewSubtitle", "New subtitle", "New subtitle"},
    {&S_Styl, "S_Styl", "Style", "Style"},
    {&S_NewStyle, "S_NewStyle", "Nový_styl", "New_style"},
    {&S_SRTStyle, "S_SRTStyle", "SRT_style", "SRT_style"},
    {&S_MicroDVDStyle, "S_MicroDVDStyle", "MDVD_style", "MDVD_style"},
    {&S_StyleSource_Subs, "S_StyleSource_Subs", "Subs", "Subs"},
    {&S_StyleSource_Local, "S_StyleSource_Local", "Local", "Local"},
    {&S_OFFSET_Caption, "S_OFFSET_Caption", "Enter loop time offset", "Enter loop time offset"},
    // Scripting
    {&S_SCRIPT_TextHintDown, "S_SCRIPT_TextHintDown", "Move text down", "Move text down"},
    {&S_SCRIPT_TextHintUp, "S_SCRIPT_TextHintUp", "Move text up", "Move text up"},
    {&S_SCRIPT_Text, "S_SCRIPT_Text", "Text", "Text"},
    {&S_SCRIPT_SampleScript, "S_SCRIPT_SampleScript", "Sample script", "Sample script"},
    {&S_SCRIPT_Sample, "S_SCRIPT_Sample", "Sample", "Sample"},
    {&S_SCRIPT_ThreadsGivenUp, "S_SCRIPT_ThreadsGivenUp", "Threads of the script that did not end with it: %d. They are left running, and later scripts do not wait for them.", "Threads of the script that did not end with it: %d. They are left running, and later scripts do not wait for them."},
    // The colour picker
    {&S_COLOR_Custom, "S_COLOR_Custom", "Custom", "Custom"},
    {&S_COLOR_CustomDialog, "S_COLOR_CustomDialog", "Custom...", "Custom..."},
    {&S_COLOR_None, "S_COLOR_None", "None", "None"},
    {&S_COLOR_Default, "S_COLOR_Default", "Default", "Default"},
};

// A shorter row for texts that are filled at start but not registered. It has no name field
// because nothing looks these texts up by name, and no second wording, since ProgramTextTable does
// not hand these rows out.
struct UnregisteredText {
    // Points at one of the global strings above and does not own it. InitProgramTexts writes
    // through it without a check, so a row must not leave it null.
    QString *Variable;
    // UTF-8 bytes ending in a zero, decoded by InitProgramTexts. It points at a string literal,
    // which lives as long as the program, so nothing has to be freed.
    const char *Wording;
};

// A text belongs in this table or in programTexts, not in both: InitProgramTexts goes through this
// one second, so a variable listed twice would end up with the wording from here. To make one of
// these texts translatable, move its row to programTexts and give it a name and an English
// wording.
const UnregisteredText unregisteredTexts[] = {
    {&S_FMT_Cuewright, "Cuewright"},
    {&S_MSG_PlaybackError, "Playback stopped: %s"},
    {&S_InternalLanguage, "-Internal language-. Select this field and press F2 to edit."},
    {&S_EnglishDefault, "-English Default-"},
    {&S_MSG_ScriptRunning, "A script is still running. Close the script log to stop it."},
};

// The unit's initialisation: every named text starts with its built-in wording, and the message box
// takes its captions from the four named texts of its kinds.
const bool textsInitialised =
    (InitProgramTexts(), SetMessageBoxCaptions({&S_MSG_Warning, &S_MSG_Error, &S_MSG_Information, &S_MSG_Confirmation}), true);

} // namespace

// Gives other code read access to the rows, with both wordings and the names, while the array
// itself stays private to this unit. The rows are those of programTexts alone; a caller that needs
// the unregistered texts will not find them here.
std::span<const TProgramText> ProgramTextTable()
{
    // The span takes its length from the array's type, so added rows are included without a count
    // to maintain. It copies nothing and stays valid for the life of the program, because the
    // array is static.
    return programTexts;
}

// Sets the variables of both tables to their starting wording, whatever they held before. The
// unit's own initialiser calls it once, after the strings and tables above it in this source file
// have been set up, so that definition has to remain below them. A later call would also undo any
// wording put in since, for example a translation.
void InitProgramTexts()
{
    // Takes the third column, not the English one: S_FTYPE_SUB becomes "Titulky", not "Subtitles".
    // Decoding as UTF-8 matters for letters such as those in "Varování"; read as Latin-1, each
    // accented letter would turn into two wrong characters. The row is const, but the string it
    // points to is not, so the assignment is allowed.
    for (const TProgramText &t : programTexts)
        *t.Variable = QString::fromUtf8(t.BuiltIn);
    // The second pass covers the texts that have no row in programTexts. Without it
    // S_FMT_Cuewright, S_MSG_PlaybackError and the other three would stay empty, as nothing else
    // in this unit assigns them.
    for (const UnregisteredText &t : unregisteredTexts)
        *t.Variable = QString::fromUtf8(t.Wording);
}

// Builds the name shown for a file together with why something went wrong with it. "list.m3u" with
// the reason "disk full" becomes "list.m3u (disk full)"; with an empty reason the name comes back
// unchanged, so a caller need not check first. The result is a new string and neither argument is
// altered.
QString FileWithReason(const QString &FileName, const QString &Reason)
{
    // The test prevents an empty pair of brackets after the name. The blank and the opening
    // bracket are added here, so Reason is passed without them. Just the reason is tested: an
    // empty FileName would give a text that starts with a blank, " (disk full)".
    return Reason.isEmpty() ? FileName : FileName + QStringLiteral(" (") + Reason + QLatin1Char(')');
}

// Makes the texts of programTexts known to Strings under their names, in table order. It passes
// addresses, not wordings, so a text can be replaced later through the variable itself, and code
// that reads the variable afterwards sees the new wording. The wording at the time of the call
// plays no part, and the unregistered texts are left out.
void RegisterStringConsts(TVokTranslatorStrings &Strings)
{
    // The keys are plain ASCII identifiers, so Latin-1 decoding gives them exactly and UTF-8 is
    // not needed as it is for the wordings. The key comes from the row's string, not from the
    // variable: a row with a mistyped name would be registered under that mistyped name, and the
    // compiler would not object.
    for (const TProgramText &t : programTexts)
        Strings.RegisterText(QString::fromLatin1(t.Name), t.Variable);
}
