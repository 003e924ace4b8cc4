#!/bin/bash
# Shows the last lines of a log file: ShowLog.sh <folder> <file name>.
set -eu
tail -n 200 -- "$1/$2"
