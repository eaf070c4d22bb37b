# Sourced by test.sh: starts the Firebird server on 127.0.0.1:3050 with the
# administrator password of the installation's default, and exports its address.
fb_password=m
fb_up() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if ! fb_up; then
  sec=/var/lib/firebird/3.0/system/security3.fdb
  if [ -w "$sec" ] || [ "$(id -u)" -eq 0 ]; then
    printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$fb_password" > /tmp/varno-sysdba.sql
    isql-fb -q -user SYSDBA -i /tmp/varno-sysdba.sql "$sec" >/dev/null
    rm -f /tmp/varno-sysdba.sql
  fi
  /usr/sbin/firebird > /tmp/varno-fbserver.log 2>&1 &
  for _ in $(seq 50); do fb_up && break; sleep 0.2; done
fi
if fb_up; then
  export VARNO_TEST_FBSERVER=127.0.0.1:3050
else
  echo "Firebird-Server nicht gestartet; Servertests werden übersprungen" >&2
fi
