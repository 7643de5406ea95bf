[playlist]
File1=./Žluťoučký kůň.avi
CW_MovieData1=||Žluťoučký kůň, part 1||Comedy|||||||*||2026-12-02||seen   twice with friends
Title1=Žluťoučký kůň, part 1
Length1=59
CW_LoopInfo1=B1|0:01:30.500|E0|0:00:00.000
CW_SubFile1=@DIR@/subs/kůň.srt
File2=./series.pls
CW_MovieData2=||Series|||||||||*||2026-12-03||
Title2=Series
Length2=62
File3=../other.avi
CW_MovieData3=||Other|||||||||*||2026-12-06||
Title3=Other
Length3=7261
NumberOfEntries=3
CW_MainSubFile=@DIR@/main.srt
CW_MainMoviedata=||Večerní kino|||||||||*||2026-12-01||
