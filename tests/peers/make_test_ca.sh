#!/bin/sh
# Makes a test CA and a server certificate for 127.0.0.1, ::1 and localhost in
# the given folder, plus a second, untrusted CA with its own server
# certificate and a trusted certificate for another host name, for the
# refusal tests.
set -eu
dir=$1
cd "$dir"
for ca in ca other; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Varno Test $ca" \
    -keyout $ca.key -out $ca.pem -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
done
printf 'subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > ext.cnf
for ca in ca other; do
  name=server; [ $ca = other ] && name=untrusted
  openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout $name.key -out $name.csr 2>/dev/null
  openssl x509 -req -in $name.csr -CA $ca.pem -CAkey $ca.key -CAcreateserial -days 2 \
    -extfile ext.cnf -out $name.pem 2>/dev/null
done
printf 'subjectAltName=DNS:mail.example.invalid\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > other.cnf
openssl req -newkey rsa:2048 -nodes -subj "/CN=mail.example.invalid" -keyout wrongname.key -out wrongname.csr 2>/dev/null
openssl x509 -req -in wrongname.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile other.cnf -out wrongname.pem 2>/dev/null
