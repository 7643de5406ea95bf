[playlist]
File1=./Episode A.mkv
CW_MovieData1=||Episode A|||||||||*||2026-12-04||
Title1=Episode A
Length1=2
CW_LoopInfo1=B1|0:00:00.000|E1|0:10:00.000
File2=season 2/Episode B.mkv
CW_MovieData2=||Episode B|||||||||*||2026-12-05||
Title2=Episode B
Length2=60
CW_SubFile2=@DIR@/season 2/B.srt
NumberOfEntries=2
CW_MainMoviedata=||Series|||||||||*||2026-12-03||
