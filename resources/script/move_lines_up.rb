# Moves texts between subtitles of the main list, keeping the timing where it is: for texts that were
# timed one subtitle off (a line missing or added in the middle of a file).
#
# "Move text up": from the subtitle in the editor to the end of the list, every subtitle takes the text
# of the one after it; the text of the subtitle in the editor goes to the last one. "Move text down"
# does the opposite. Nothing is lost: the texts turn round within that stretch of the list.

def cw_text(name, fallback)
  text = CWUIInterface.get_translation(name) if CWUIInterface.respond_to?(:get_translation)
  text || fallback
end

def cw_query(file)
  caption = cw_text('S_SCRIPT_Text', 'Text')
  CWIntegrationInterface.register_toolbar_script("#{caption} \u2191", cw_text('S_SCRIPT_TextHintUp', 'Move text up'),
                                                 -1, file, 'cw_move_text(-1)')
  CWIntegrationInterface.register_toolbar_script("#{caption} \u2193", cw_text('S_SCRIPT_TextHintDown', 'Move text down'),
                                                 -1, file, 'cw_move_text(1)')
end

# The first subtitle the editor works on: its first selected row, else the row in its line editor.
def cw_first_subtitle
  return nil unless defined?(CWEditorInterface)
  if CWEditorInterface.respond_to?(:get_selected_area)
    selected = CWEditorInterface.get_selected_area
    return selected.min unless selected.empty?
  end
  if CWEditorInterface.respond_to?(:get_edited)
    edited = CWEditorInterface.get_edited
    return edited if edited >= 0
  end
  nil
end

def cw_move_text(direction)
  first = cw_first_subtitle
  count = CWSubsInterface.get_subtitles_count(1)
  return false if first.nil? || first >= count - 1
  texts = (first...count).map { |i| CWSubInterface.get_subtitle_string_prop(1, i, 20) }
  texts.rotate!(direction.negative? ? 1 : -1)
  texts.each_with_index { |text, k| CWSubInterface.set_subtitle_string_prop(1, first + k, 20, text) }
  CWInterface.display_subtitles
  true
end
