" Vim syntax file
" Language: Veltrax command scripts (.VXC) and linked-scripts files (.VXL)
" Maintainer: the Veltrax project
" Generated from the command table by editors/generate.mjs: do not edit.

if exists("b:current_syntax")
  finish
endif

" A token is known only from every byte before it.
syn sync fromstart
syn case match
let s:linked = expand('%:e') =~? '^vxl$'

" Outside the marks everything is a comment; "@" is a line break.
syn match veltraxComment /[^~#^@\x1a]\+/ contained
syn match veltraxLineBreak /@/ contained
syn region veltraxLiteral matchgroup=veltraxLiteralMark start=/[#^]/ end=/[#^]/ contained contains=veltraxAfterEnd
" Loading stops at the first Ctrl-Z.
syn region veltraxAfterEnd matchgroup=veltraxEnd start=/\%x1a/ end=/\%$/ contained
syn match veltraxNumber /[+-]\=\%(\d\+\|\$\x\+\)/ contained
syn match veltraxSeparator /,/ contained
syn match veltraxTextMark /[<>]/ contained
syn match veltraxMark /\~/ contained

" A token that matches no command. Where items start at one place the one
" defined last wins: the commands come after it, in the reverse order of
" the table, so that ~IF NOT wins over ~IF as the table has it.
syn region veltraxUnknown matchgroup=veltraxMark start=/\~/ end=/\~/ contained contains=veltraxAfterEnd

" +END
syn match veltraxCommand_extensionend /\~\%(+END\|+End\|+end\)\~/ contained contains=veltraxMark

" +KEEP
syn match veltraxCommand_extensionkeep /\~\%(+KEEP\|+Keep\|+keep\)\~/ contained contains=veltraxMark

" +GLYPH
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(+GLYPH\|+Glyph\|+glyph\)/ end=/\~/ keepend contained contains=veltraxCommand_extensionglyph,veltraxNumber,veltraxAfterEnd
syn match veltraxCommand_extensionglyph /\~\@1<=\%(+GLYPH\|+Glyph\|+glyph\)/ contained

" +BLINK
syn match veltraxCommand_extensionblink /\~\%(+BLINK\|+Blink\|+blink\)\~/ contained contains=veltraxMark

" +ICE
syn match veltraxCommand_extensionice /\~\%(+ICE\|+Ice\|+ice\)\~/ contained contains=veltraxMark

" +KEY
syn match veltraxCommand_extensionkey /\~\%(+KEY\|+Key\|+key\)\~/ contained contains=veltraxMark

" PRINT
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(PRINT\|Print\|print\) / end=/\~/ keepend contained contains=veltraxCommand_print,veltraxAfterEnd
syn match veltraxCommand_print /\~\@1<=\%(PRINT\|Print\|print\) / contained nextgroup=veltraxBadName_line,veltraxVariable_line,veltraxText_line
syn match veltraxBadName_line /[^~\x1a]\+/ contained
syn match veltraxVariable_line /[A-Za-z]\ze\~/ contained
syn match veltraxText_line /[^~\x1a]*[<>][^~\x1a]*/ contained contains=veltraxTextMark

" APPEND
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(APPEND\|Append\|append\) / end=/\~/ keepend contained contains=veltraxCommand_append,veltraxAfterEnd
syn match veltraxCommand_append /\~\@1<=\%(APPEND\|Append\|append\) / contained nextgroup=veltraxBadName_line,veltraxVariable_line,veltraxText_line

" OPEN
syn region veltraxFileName matchgroup=veltraxMark start=/\~\ze\%(OPEN\|Open\|open\)/ end=/\~/ keepend contained contains=veltraxCommand_open,veltraxAfterEnd
syn match veltraxCommand_open /\~\@1<=\%(OPEN\|Open\|open\)/ contained

" PAUSE
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(PAUSE\|Pause\|pause\)/ end=/\~/ keepend contained contains=veltraxCommand_pause,veltraxNumber,veltraxAfterEnd
syn match veltraxCommand_pause /\~\@1<=\%(PAUSE\|Pause\|pause\)/ contained

" CENTER
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(CENTER\|Center\|center\)/ end=/\~/ keepend contained contains=veltraxCommand_center,veltraxNumber,veltraxText_center,veltraxAfterEnd
syn match veltraxCommand_center /\~\@1<=\%(CENTER\|Center\|center\)/ contained
syn region veltraxText_center matchgroup=veltraxTextMark start=/</ end=/>/ contained

" BCOLOR
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(BCOLOR\|Bcolor\|bcolor\)/ end=/\~/ keepend contained contains=veltraxCommand_bcolor,veltraxNumber,veltraxAfterEnd
syn match veltraxCommand_bcolor /\~\@1<=\%(BCOLOR\|Bcolor\|bcolor\)/ contained

" COLOR
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(COLOR\|Color\|color\)/ end=/\~/ keepend contained contains=veltraxCommand_color,veltraxNumber,veltraxAfterEnd
syn match veltraxCommand_color /\~\@1<=\%(COLOR\|Color\|color\)/ contained

" BACK
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(BACK\|Back\|back\)/ end=/\~/ keepend contained contains=veltraxCommand_back,veltraxAfterEnd
syn match veltraxCommand_back /\~\@1<=\%(BACK\|Back\|back\)/ contained

" HISTORY
syn match veltraxCommand_history /\~\%(HISTORY\|History\|history\)\~/ contained contains=veltraxMark

" XY
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(XY\|Xy\|xy\)/ end=/\~/ keepend contained contains=veltraxCommand_xy,veltraxNumber,veltraxSeparator,veltraxAfterEnd
syn match veltraxCommand_xy /\~\@1<=\%(XY\|Xy\|xy\)/ contained

" ASCII
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(ASCII\|Ascii\|ascii\)/ end=/\~/ keepend contained contains=veltraxCommand_ascii,veltraxNumber,veltraxAfterEnd
syn match veltraxCommand_ascii /\~\@1<=\%(ASCII\|Ascii\|ascii\)/ contained

" SOUND
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(SOUND\|Sound\|sound\)/ end=/\~/ keepend contained contains=veltraxCommand_sound,veltraxNumber,veltraxSeparator,veltraxAfterEnd
syn match veltraxCommand_sound /\~\@1<=\%(SOUND\|Sound\|sound\)/ contained

" CLEAR
syn match veltraxCommand_clear /\~\%(CLEAR\|Clear\|clear\)\~/ contained contains=veltraxMark

" MAGENTA
syn match veltraxCommand_magenta /\~\%(MAGENTA\|Magenta\|magenta\)\~/ contained contains=veltraxMark

" YELLOW
syn match veltraxCommand_yellow /\~\%(YELLOW\|Yellow\|yellow\)\~/ contained contains=veltraxMark

" CYAN
syn match veltraxCommand_cyan /\~\%(CYAN\|Cyan\|cyan\)\~/ contained contains=veltraxMark

" BLACK
syn match veltraxCommand_black /\~\%(BLACK\|Black\|black\)\~/ contained contains=veltraxMark

" WHITE
syn match veltraxCommand_white /\~\%(WHITE\|White\|white\)\~/ contained contains=veltraxMark

" GREEN
syn match veltraxCommand_green /\~\%(GREEN\|Green\|green\)\~/ contained contains=veltraxMark

" BLUE
syn match veltraxCommand_blue /\~\%(BLUE\|Blue\|blue\)\~/ contained contains=veltraxMark

" RED
syn match veltraxCommand_red /\~\%(RED\|Red\|red\)\~/ contained contains=veltraxMark

" DOS
syn match veltraxCommand_dos /\~\%(DOS\|Dos\|dos\)\~/ contained contains=veltraxMark

" HALT
syn match veltraxCommand_halt /\~\%(HALT\|Halt\|halt\)\~/ contained contains=veltraxMark

" ENTER
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(ENTER\|Enter\|enter\)/ end=/\~/ keepend contained contains=veltraxCommand_enter,veltraxAfterEnd
syn match veltraxCommand_enter /\~\@1<=\%(ENTER\|Enter\|enter\)/ contained

" MORE
syn match veltraxCommand_more /\~\%(MORE\|More\|more\)\~/ contained contains=veltraxMark

" DATE
syn match veltraxCommand_date /\~\%(DATE\|Date\|date\)\~/ contained contains=veltraxMark

" TIME
syn match veltraxCommand_time /\~\%(TIME\|Time\|time\)\~/ contained contains=veltraxMark

" AUTHOR
syn region veltraxHeader matchgroup=veltraxMark start=/\~\ze\%(AUTHOR\|Author\|author\) / end=/\~/ keepend contained contains=veltraxCommand_author,veltraxAfterEnd
syn match veltraxCommand_author /\~\@1<=\%(AUTHOR\|Author\|author\) / contained

" PROGRAM
syn region veltraxHeader matchgroup=veltraxMark start=/\~\ze\%(PROGRAM\|Program\|program\) / end=/\~/ keepend contained contains=veltraxCommand_program,veltraxAfterEnd
syn match veltraxCommand_program /\~\@1<=\%(PROGRAM\|Program\|program\) / contained

" USE
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(USE\|Use\|use\) / end=/\~/ keepend contained contains=veltraxCommand_use,veltraxAfterEnd
syn match veltraxCommand_use /\~\@1<=\%(USE\|Use\|use\) / contained nextgroup=veltraxBadName_variable,veltraxVariable_variable
syn match veltraxBadName_variable /[^~\x1a]\+/ contained
syn match veltraxVariable_variable /[A-Za-z]\ze\~/ contained

" GET
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(GET\|Get\|get\) / end=/\~/ keepend contained contains=veltraxCommand_get,veltraxAfterEnd
syn match veltraxCommand_get /\~\@1<=\%(GET\|Get\|get\) / contained nextgroup=veltraxBadName_variable,veltraxVariable_variable

" IF
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(IF\|If\|if\) / end=/\~/ keepend contained contains=veltraxCommand_if,veltraxText_if,veltraxScript_if,veltraxAfterEnd
syn match veltraxCommand_if /\~\@1<=\%(IF\|If\|if\) / contained nextgroup=veltraxBadName_if,veltraxVariable_if
syn match veltraxBadName_if /[^=~\x1a]*\ze=/ contained nextgroup=veltraxOperator_if
syn match veltraxVariable_if /[A-Za-z]\ze=/ contained nextgroup=veltraxOperator_if
syn match veltraxOperator_if /=/ contained
syn region veltraxText_if matchgroup=veltraxTextMark start=/</ end=/>/ contained contains=veltraxOperator_reference
syn match veltraxOperator_reference /\*\ze[A-Za-z]>/ contained nextgroup=veltraxVariable_reference
syn match veltraxVariable_reference /[A-Za-z]/ contained
syn match veltraxScript_if />\@1<=[^~\x1a]\zs[^~\x1a]*/ contained

" IF NOT
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(IF NOT\|If Not\|if not\|If not\|if Not\|IF Not\|iF NOT\) / end=/\~/ keepend contained contains=veltraxCommand_ifnot,veltraxText_if,veltraxScript_if,veltraxAfterEnd
syn match veltraxCommand_ifnot /\~\@1<=\%(IF NOT\|If Not\|if not\|If not\|if Not\|IF Not\|iF NOT\) / contained nextgroup=veltraxBadName_if,veltraxVariable_if

" SET
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(SET\|Set\|set\) / end=/\~/ keepend contained contains=veltraxCommand_set,veltraxAfterEnd
syn match veltraxCommand_set /\~\@1<=\%(SET\|Set\|set\) / contained nextgroup=veltraxBadName_set,veltraxVariable_set
syn match veltraxBadName_set /[^=~\x1a]*\ze=/ contained nextgroup=veltraxOperator_set
syn match veltraxVariable_set /[A-Za-z]\ze=/ contained nextgroup=veltraxOperator_set
syn match veltraxOperator_set /=/ contained nextgroup=veltraxValue_set
syn region veltraxValue_set start=/\ze./ end=/\ze\~/ contained contains=veltraxAfterEnd

" CALL
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(CALL\|Call\|call\) / end=/\~/ keepend contained contains=veltraxCommand_call,veltraxAfterEnd
syn match veltraxCommand_call /\~\@1<=\%(CALL\|Call\|call\) / contained nextgroup=veltraxScript_call
syn match veltraxScript_call /[^ ~\x1a]\+/ contained

" DO
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(DO\|Do\|do\) / end=/\~/ keepend contained contains=veltraxCommand_do,veltraxAfterEnd
syn match veltraxCommand_do /\~\@1<=\%(DO\|Do\|do\) / contained nextgroup=veltraxBadCount_do,veltraxScript_do
syn match veltraxBadCount_do /[^ ~\x1a]\+/ contained
syn match veltraxScript_do /[^ ~\x1a]*\ze / contained nextgroup=veltraxNumber_count
syn match veltraxNumber_count / *[+-]\=\%(\d\+\|\$\x\+\)\ze\~/ contained

" RUN
syn region veltraxToken matchgroup=veltraxMark start=/\~\ze\%(RUN\|Run\|run\) / end=/\~/ keepend contained contains=veltraxCommand_run,veltraxAfterEnd
syn match veltraxCommand_run /\~\@1<=\%(RUN\|Run\|run\) / contained nextgroup=veltraxProgram_whole,veltraxProgram_dropping,veltraxProgram_run
syn match veltraxProgram_whole /[^~\x1a]\+/ contained
syn match veltraxProgram_dropping /[^:~\x1a]*\ze[^: ~\x1a]:/ contained nextgroup=veltraxDropped_run
syn match veltraxProgram_run /[^:~\x1a]*\ze :/ contained nextgroup=veltraxSeparator_blank
syn match veltraxDropped_run /[^:~\x1a]\ze:/ contained nextgroup=veltraxSeparator_colon
syn match veltraxSeparator_blank / :/ contained nextgroup=veltraxArguments_run
syn match veltraxSeparator_colon /:/ contained nextgroup=veltraxArguments_run
syn match veltraxArguments_run /[^~\x1a]*/ contained

syn cluster veltraxScript contains=veltraxComment,veltraxLineBreak,veltraxLiteral,veltraxAfterEnd,veltraxUnknown,veltraxToken,veltraxHeader,veltraxFileName,veltraxCommand_extensionend,veltraxCommand_extensionkeep,veltraxCommand_extensionblink,veltraxCommand_extensionice,veltraxCommand_extensionkey,veltraxCommand_history,veltraxCommand_clear,veltraxCommand_magenta,veltraxCommand_yellow,veltraxCommand_cyan,veltraxCommand_black,veltraxCommand_white,veltraxCommand_green,veltraxCommand_blue,veltraxCommand_red,veltraxCommand_dos,veltraxCommand_halt,veltraxCommand_more,veltraxCommand_date,veltraxCommand_time

if s:linked
  " Filler, then entries: "%" name "%", the script, "|"; a Ctrl-Z in the filler ends the file.
  syn match veltraxFiller /[^%\x1a]\+/
  syn region veltraxAfterEnd matchgroup=veltraxEnd start=/\%x1a/ end=/\%$/
  syn match veltraxEntryMark /%[^%]*%/ contains=veltraxEntryName nextgroup=veltraxEntryBody skipnl skipempty
  syn match veltraxEntryName /[^%]\+/ contained
  syn region veltraxEntryBody start=/\ze./ matchgroup=veltraxEntryMark end=/|/ keepend contained contains=@veltraxScript
else
  syn region veltraxScriptText start=/\%^/ end=/\%$/ contains=@veltraxScript
endif

hi def link veltraxComment Comment
hi def link veltraxLineBreak Special
hi def link veltraxLiteral String
hi def link veltraxLiteralMark Delimiter
hi def link veltraxEnd Special
hi def link veltraxAfterEnd Comment
hi def link veltraxMark Delimiter
hi def link veltraxCommand Statement
hi def link veltraxUnknown Error
hi def link veltraxVariable Identifier
hi def link veltraxBadName Error
hi def link veltraxBadCount Error
hi def link veltraxDropped Error
hi def link veltraxOperator Operator
hi def link veltraxValue String
hi def link veltraxText String
hi def link veltraxTextMark Delimiter
hi def link veltraxNumber Number
hi def link veltraxSeparator Delimiter
hi def link veltraxScript Function
hi def link veltraxProgram Function
hi def link veltraxArguments String
hi def link veltraxHeader String
hi def link veltraxFileName String
hi def link veltraxFiller Comment
hi def link veltraxEntryName Title
hi def link veltraxEntryMark Delimiter
hi def link veltraxArguments_run veltraxArguments
hi def link veltraxBadCount_do veltraxBadCount
hi def link veltraxBadName_if veltraxBadName
hi def link veltraxBadName_line veltraxBadName
hi def link veltraxBadName_set veltraxBadName
hi def link veltraxBadName_variable veltraxBadName
hi def link veltraxCommand_append veltraxCommand
hi def link veltraxCommand_ascii veltraxCommand
hi def link veltraxCommand_author veltraxCommand
hi def link veltraxCommand_back veltraxCommand
hi def link veltraxCommand_bcolor veltraxCommand
hi def link veltraxCommand_black veltraxCommand
hi def link veltraxCommand_blue veltraxCommand
hi def link veltraxCommand_call veltraxCommand
hi def link veltraxCommand_center veltraxCommand
hi def link veltraxCommand_clear veltraxCommand
hi def link veltraxCommand_color veltraxCommand
hi def link veltraxCommand_cyan veltraxCommand
hi def link veltraxCommand_date veltraxCommand
hi def link veltraxCommand_do veltraxCommand
hi def link veltraxCommand_dos veltraxCommand
hi def link veltraxCommand_enter veltraxCommand
hi def link veltraxCommand_extensionblink veltraxCommand
hi def link veltraxCommand_extensionend veltraxCommand
hi def link veltraxCommand_extensionglyph veltraxCommand
hi def link veltraxCommand_extensionice veltraxCommand
hi def link veltraxCommand_extensionkeep veltraxCommand
hi def link veltraxCommand_extensionkey veltraxCommand
hi def link veltraxCommand_get veltraxCommand
hi def link veltraxCommand_green veltraxCommand
hi def link veltraxCommand_halt veltraxCommand
hi def link veltraxCommand_history veltraxCommand
hi def link veltraxCommand_if veltraxCommand
hi def link veltraxCommand_ifnot veltraxCommand
hi def link veltraxCommand_magenta veltraxCommand
hi def link veltraxCommand_more veltraxCommand
hi def link veltraxCommand_open veltraxCommand
hi def link veltraxCommand_pause veltraxCommand
hi def link veltraxCommand_print veltraxCommand
hi def link veltraxCommand_program veltraxCommand
hi def link veltraxCommand_red veltraxCommand
hi def link veltraxCommand_run veltraxCommand
hi def link veltraxCommand_set veltraxCommand
hi def link veltraxCommand_sound veltraxCommand
hi def link veltraxCommand_time veltraxCommand
hi def link veltraxCommand_use veltraxCommand
hi def link veltraxCommand_white veltraxCommand
hi def link veltraxCommand_xy veltraxCommand
hi def link veltraxCommand_yellow veltraxCommand
hi def link veltraxDropped_run veltraxDropped
hi def link veltraxNumber_count veltraxNumber
hi def link veltraxOperator_if veltraxOperator
hi def link veltraxOperator_reference veltraxOperator
hi def link veltraxOperator_set veltraxOperator
hi def link veltraxProgram_dropping veltraxProgram
hi def link veltraxProgram_run veltraxProgram
hi def link veltraxProgram_whole veltraxProgram
hi def link veltraxScript_call veltraxScript
hi def link veltraxScript_do veltraxScript
hi def link veltraxScript_if veltraxScript
hi def link veltraxSeparator_blank veltraxSeparator
hi def link veltraxSeparator_colon veltraxSeparator
hi def link veltraxText_center veltraxText
hi def link veltraxText_if veltraxText
hi def link veltraxText_line veltraxText
hi def link veltraxValue_set veltraxValue
hi def link veltraxVariable_if veltraxVariable
hi def link veltraxVariable_line veltraxVariable
hi def link veltraxVariable_reference veltraxVariable
hi def link veltraxVariable_set veltraxVariable
hi def link veltraxVariable_variable veltraxVariable

let b:current_syntax = "veltrax"
