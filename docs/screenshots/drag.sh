# Shared by the screenshot scripts: touch lines that drag the strip of cards left by $1 pixels
# at height $2. Every small move carries the strip twice as far as the finger, and a finger that
# nears the left edge is lifted and put down again on the right.
drag() {
  x=500 left=$(($1 / 2))
  printf 'touch began 500 %s 7\ntouch moved 500 %s 7\n' "$2" "$2"  # the first move only aims
  while [ "$left" -gt 0 ]; do
    if [ "$x" -lt 60 ]; then
      x=500
      printf 'touch ended 40 %s 7\ntouch began 500 %s 7\ntouch moved 500 %s 7\n' "$2" "$2" "$2"
    fi
    step=20
    [ "$left" -lt 20 ] && step=$left
    x=$((x - step)) left=$((left - step))
    echo "touch moved $x $2 7"
  done
  echo "touch ended $x $2 7"
}
