# A session bus configuration whose socket lives in a folder of the caller's
# and goes with it; sourced, not run. Debian's session.conf listens on
# unix:tmpdir=/tmp, where a bus that is killed leaves its socket behind.
#
#   session_bus_config DIR
#     Writes DIR/session.conf, the system's session configuration listening
#     in DIR instead, and prints its path.

session_bus_config() {
  sed "s|<listen>[^<]*</listen>|<listen>unix:dir=$1</listen>|" /usr/share/dbus-1/session.conf >"$1/session.conf" &&
    echo "$1/session.conf"
}
