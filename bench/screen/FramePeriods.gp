# The on-screen frame periods screen_watch wrote with --periods, one line a
# player.  gnuplot -e "data='IN'; out='OUT.png'" bench/screen/FramePeriods.gp
set terminal pngcairo size 800,360 font "Sans,10"
set output out
set title "On-screen frame period of each player, without the two busy processes (run with the median spread)"
set xlabel "frame"
set ylabel "period (ms)"
set yrange [*:*]
set grid ytics
set key outside right top
plot for [i=0:2] data index i using 1:2 with linespoints pointtype 7 pointsize 0.5 title columnheader(2)
