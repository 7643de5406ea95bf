# Sample script of Cuewright.
#
# Every script in the list of auto-load scripts (Settings: General > Scripting) defines cw_query. The
# program loads the script and calls cw_query with the script's file name; cw_query registers the
# script's buttons on the editor's script toolbar. A click on a button loads the file again (so that
# changes take effect at once) and evaluates the button's expression.

# A text of the program's language file, or the fallback while the program has none of that name.
def cw_text(name, fallback)
  text = CWUIInterface.get_translation(name) if CWUIInterface.respond_to?(:get_translation)
  text || fallback
end

def cw_query(file)
  CWIntegrationInterface.register_toolbar_script(cw_text('S_SCRIPT_Sample', 'Sample'),
                                                 cw_text('S_SCRIPT_SampleScript', 'Sample script'),
                                                 -1, file, 'cw_sample')
end

# Counts the subtitles and lines of both lists and the subtitles that have no start yet.
def cw_sample
  names = { 1 => 'Main list', 2 => 'Second list' }
  report = names.map do |list, name|
    count = CWSubsInterface.get_subtitles_count(list)
    lines = (0...count).sum { |i| CWSubInterface.get_subtitle_int_prop(list, i, 22) }
    unsynced = CWSubsInterface.get_unsynced_cnt(list)
    "#{name}: #{count} subtitles, #{lines} lines, #{unsynced} without a start"
  end
  if CWUIInterface.respond_to?(:msg_box)
    CWUIInterface.msg_box(report.join("\n"), 1, 0)
  else
    puts report
  end
  true
end
