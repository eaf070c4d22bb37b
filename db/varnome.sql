SET SQL DIALECT 1;

/*
  Varno 5 entry database (varno.me): a scratch database that holds one
  received or re-read entry at a time. SQL dialect 1, as the databases
  restored from older entry files are. Dates are TIMESTAMP, which is
  what DATE means in dialect 1.
  A CREATE DATABASE statement made in dialect 1 (DEFAULT CHARACTER SET
  UTF8) goes in front of this file.

  No generators: every key is given by the program (running numbers of
  the starters, "-1" for the sender row).

  The address widths are those of the main database's PERSON table, so
  that an entry written from there can always be read back here.
*/

/* The sending club and the competition; one row. UEBUNGSVERSION is the
   exercise-catalogue version the entry was made with. */
CREATE TABLE ALLGEMEIN (
  VEREIN                VARCHAR(100),
  SERNR                 VARCHAR(30),
  VERBAND               VARCHAR(100),
  WETTBEWERB            VARCHAR(100),
  TAGORT                VARCHAR(200),
  VERANSTALTER          VARCHAR(100),
  UEBUNGSVERSION        VARCHAR(30),
  MELDE_ID              INTEGER,
  UPLOADDATEI           VARCHAR(1000),
  EMAILWERTUNGSBERICHT  VARCHAR(200),
  LOGO                  BLOB SUB_TYPE 0
);

/* When the entry was made and by which program version ("XML" for an
   entry filled from an XML file); one row. */
CREATE TABLE DATENAUSTAUSCH (
  BEZEICHNUNG   VARCHAR(30),
  DATUM         TIMESTAMP,
  ZEIT          VARCHAR(8),
  VERSION       VARCHAR(30)
);

/* One row per starter. DISZI, GESCHLECHT and MUSIKSTART are the texts
   of the sending installation, not keys. SPORTGEMEINSCHAFT is a team's
   name; ISTSPORTGEMEINSCHAFT ("Ja"/"Nein") and VEREINSPORTGEMEINSCHAFT
   are filled from an XML entry only (legacy entries lack them). */
CREATE TABLE WERTUNGSBOGEN (
  WEBO_ID            INTEGER NOT NULL,
  WEBONAME           VARCHAR(60),
  DISZI              VARCHAR(60),
  BESTL              VARCHAR(10),
  DATUM              TIMESTAMP,
  ORT                VARCHAR(60),
  AUFGESTELLT        VARCHAR(10),
  ISTEINGEFUEGT      VARCHAR(1),
  MELDENAME          VARCHAR(60),
  JAHR               TIMESTAMP,
  GESCHLECHT         VARCHAR(20),
  MUSIKTITEL         VARCHAR(1000),
  MUSIKSTART         VARCHAR(60),
  MUSIK              BLOB SUB_TYPE 0,
  MANNSCHAFT         VARCHAR(60),
  PRUEFSUMME         INTEGER,
  SPORTGEMEINSCHAFT  VARCHAR(100),
  EMAIL              VARCHAR(200),
  BILD               BLOB SUB_TYPE 0,
  ISTSPORTGEMEINSCHAFT     VARCHAR(10),
  VEREINSPORTGEMEINSCHAFT  VARCHAR(100),
  CONSTRAINT PK_WERTUNGSBOGEN PRIMARY KEY (WEBO_ID)
);

/* One row per athlete of a starter; WEBO_ID "-1" is the sender (the
   club's responsible person). VOLLNAME and VOLLNAME2 are written by the
   program together with the names. */
CREATE TABLE WEBO_PERSON (
  WEBO_ID        VARCHAR(3),
  NAME           VARCHAR(30),
  VORNAME        VARCHAR(30),
  GEBDAT         TIMESTAMP,
  STRASSE        VARCHAR(60),
  LKZ            VARCHAR(3),
  PLZ            VARCHAR(10),
  ORT            VARCHAR(60),
  TELEFON        VARCHAR(30),
  FAX            VARCHAR(30),
  MOBIL          VARCHAR(30),
  EMAIL          VARCHAR(200),
  SPLIZENZ       VARCHAR(15),
  ISTWETTBEWERB  SMALLINT,
  ISTSPORTLER    SMALLINT,
  VOLLNAME       VARCHAR(62),
  VOLLNAME2      VARCHAR(61),
  ART            VARCHAR(1),
  GESCHLECHT     VARCHAR(20),
  SPORTLER_ID    INTEGER,
  NATION         VARCHAR(10),
  STAMM          VARCHAR(4)
);

CREATE INDEX IX_WEBO_PERSON_WEBO ON WEBO_PERSON (WEBO_ID);

/* One row per exercise of a starter; PKT is the points text with a
   decimal comma. */
CREATE TABLE WEBO_UEBUNG (
  WEBO_ID       INTEGER,
  NR            VARCHAR(10),
  REIHENFOLGE   SMALLINT,
  DEUTSCH       VARCHAR(500),
  PKT           VARCHAR(10)
);

CREATE INDEX IX_WEBO_UEBUNG_WEBO ON WEBO_UEBUNG (WEBO_ID);

COMMIT;
