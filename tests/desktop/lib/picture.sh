# Sourced: screenshots of the whole screen and what the tour measures in them (ImageMagick).
magick_convert=/usr/bin/convert
magick_compare=/usr/bin/compare
shot_count=0

# shot <name>: saves the screen's framebuffer as <shots>/<NN>-<name>.png; its path goes to shot_file.
shot() {
    shot_count=$((shot_count + 1))
    shot_file=$(printf "%s/%02d-%s.png" "$tour_shots" "$shot_count" "${1// /-}")
    "$magick_convert" "xwd:$x_framebuffer" "png:$shot_file"
}

# crop <file> <x> <y> <width> <height>: the region as an image on standard output.
crop() {
    "$magick_convert" "$1" -crop "${4}x${5}+${2}+${3}" +repage png:-
}

# region_measure <file> <x> <y> <width> <height> <expression>: an fx expression over the region in grey.
region_measure() {
    crop "$1" "$2" "$3" "$4" "$5" | "$magick_convert" png:- -colorspace Gray -format "%[fx:$6]" info:
}

# The share of the region's pixels brighter than nearly black, and of those darker than light grey
# (text and controls on a light ground), and the spread of its brightness (0 for one flat colour).
lit_share() {
    crop "$1" "$2" "$3" "$4" "$5" | "$magick_convert" png:- -colorspace Gray -threshold 6% -format '%[fx:mean]' info:
}

dark_share() {
    crop "$1" "$2" "$3" "$4" "$5" | "$magick_convert" png:- -colorspace Gray -threshold 85% -negate \
        -format '%[fx:mean]' info:
}

spread() {
    region_measure "$@" standard_deviation
}

# changed_share <file> <file> <x> <y> <width> <height>: the share of the region's pixels that differ
# between the two screenshots by more than a tenth of the colour range.
changed_share() {
    local a b pixels
    a=$(mktemp --suffix=.png) b=$(mktemp --suffix=.png)
    crop "$1" "$3" "$4" "$5" "$6" >"$a"
    crop "$2" "$3" "$4" "$5" "$6" >"$b"
    pixels=$("$magick_compare" -metric AE -fuzz 10% "$a" "$b" null: 2>&1 | grep -o '^[0-9.e+]*')
    rm -f "$a" "$b"
    awk -v p="${pixels:-0}" -v n="$(($5 * $6))" 'BEGIN {printf "%.4f\n", p / n}'
}

# at_least <number> <minimum>, at_most <number> <maximum>: comparisons of decimals.
at_least() {
    awk -v a="$1" -v b="$2" 'BEGIN {exit !(a >= b)}'
}

at_most() {
    awk -v a="$1" -v b="$2" 'BEGIN {exit !(a <= b)}'
}
