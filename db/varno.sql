/*
  Varno 5 main database (varno.gdb).
  SQL dialect 3, default character set UTF8. The installer puts the
  CREATE DATABASE statement in front of this file.

  Conventions:
  - Keys that the programs leave out on insert are filled by a generator
    through a BEFORE INSERT trigger, and only when the key is NULL, so that
    explicit keys (update scripts, restores) stay as given.
  - Texts are VARCHAR: values read back exactly as written, without the
    blank padding of CHAR.
  - Flags are texts ("1"/"0", "ja"/"nein", "9"/"0").
  - Points and best scores are texts with a decimal comma ("187,50").
  - Date columns are DATE (TIMESTAMP where a time of day matters); they
    accept 'dd.mm.yyyy' texts and compare as dates.
  - No foreign keys: the programs keep their references themselves and
    use the text "-1" or an empty value for "none".
*/

SET SQL DIALECT 3;

/* ------------------------------------------------------------------ */
/* Installation, versions and settings                                */
/* ------------------------------------------------------------------ */

/* One row per application; DATENBANK is the three-part schema version
   that the main program compares with its own file version. */
CREATE TABLE SOFTWAREVERSION (
  APPLICATION   VARCHAR(30) NOT NULL,
  VERSION       VARCHAR(30),
  DATUM         DATE,
  ZEIT          VARCHAR(8),
  DATENBANK     VARCHAR(30),
  CONSTRAINT PK_SOFTWAREVERSION PRIMARY KEY (APPLICATION)
);

/* Named values that come with the database; the row UEBUNGSVERSION
   carries the exercise-catalogue version. */
CREATE TABLE VEREIN (
  NAME          VARCHAR(60) NOT NULL,
  NUMMER        VARCHAR(30),
  VERSION       VARCHAR(30),
  CONSTRAINT PK_VEREIN PRIMARY KEY (NAME)
);

/* Per-feature settings, key compared exactly (case matters). */
CREATE TABLE VARNOEINSTELLUNGEN (
  NAME          VARCHAR(60) NOT NULL,
  EINSTELLUNG   VARCHAR(1000),
  CONSTRAINT PK_VARNOEINSTELLUNGEN PRIMARY KEY (NAME)
);

/* The one row of program options. MAILPASSWORD holds the encrypted
   form, which is longer than the password itself. */
CREATE TABLE OPTIONEN (
  OPTIONEN_ID            INTEGER NOT NULL,
  SPRACHE                VARCHAR(2),
  MELDEPFAD              VARCHAR(1000),
  EINLESENADRESSDATEN    VARCHAR(1),
  EINLESENWERTUNGSBOGEN  VARCHAR(1),
  SCHREIBENADRESSDATEN   VARCHAR(1),
  UPDATEINFO             VARCHAR(1),
  UPDATEDATEI            VARCHAR(400),
  VERSIONDATEI           VARCHAR(400),
  MAILSERVER             VARCHAR(200),
  MAILPORT               VARCHAR(10),
  MAILUSER               VARCHAR(200),
  MAILPASSWORD           VARCHAR(1000),
  MAILTLS                VARCHAR(2),
  MAILBRAKEL             VARCHAR(1),
  INDIREKTSENDEN         VARCHAR(2),
  INDIREKTNUMMER         VARCHAR(10),
  POPSERVER              VARCHAR(200),
  STARTSPEICHERN         VARCHAR(10),
  CONSTRAINT PK_OPTIONEN PRIMARY KEY (OPTIONEN_ID)
);

/* Default body of entry mails, one row per line. */
CREATE TABLE MELDETEXT (
  REIHENFOLGE   SMALLINT,
  TEXT          VARCHAR(1000)
);

/* Minimum program versions announced by version files, in order of
   arrival. */
CREATE TABLE UPDATEVERSION (
  UPDATEVERSION_ID  INTEGER NOT NULL,
  VERSION           VARCHAR(30),
  CONSTRAINT PK_UPDATEVERSION PRIMARY KEY (UPDATEVERSION_ID)
);

/* Registered versions of the report templates, by file name. */
CREATE TABLE REPORTVERSION (
  NAME          VARCHAR(100) NOT NULL,
  NUMMER        VARCHAR(30),
  CONSTRAINT PK_REPORTVERSION PRIMARY KEY (NAME)
);

/* ------------------------------------------------------------------ */
/* Lookup tables                                                      */
/* ------------------------------------------------------------------ */

/* TYP "0" marks the values a person can have. */
CREATE TABLE GESCHLECHT (
  GESCHLECHT_ID  INTEGER NOT NULL,
  AUSPRAEGUNG    VARCHAR(30),
  TYP            VARCHAR(1),
  CONSTRAINT PK_GESCHLECHT PRIMARY KEY (GESCHLECHT_ID)
);

CREATE TABLE NATION (
  NATION_ID     INTEGER NOT NULL,
  NAME          VARCHAR(60),
  NAMEKURZ      VARCHAR(3),
  CONSTRAINT PK_NATION PRIMARY KEY (NATION_ID)
);

/* Regional federations. */
CREATE TABLE LV (
  LV_ID         INTEGER NOT NULL,
  NAME          VARCHAR(100),
  NAME_KURZ     VARCHAR(20),
  CONSTRAINT PK_LV PRIMARY KEY (LV_ID)
);

/* START is reserved in Firebird 3, hence the quotes; "select *" and
   reading the field by name work unchanged. */
CREATE TABLE MUSIKZEICHEN (
  MUSIKZEICHEN_ID  INTEGER NOT NULL,
  MUSIKSTART       VARCHAR(60),
  "START"          VARCHAR(100),
  CONSTRAINT PK_MUSIKZEICHEN PRIMARY KEY (MUSIKZEICHEN_ID)
);

/* Rule periods; GUELTIGBIS 31.12.2099 means open-ended. VERSION is what
   the exercise-catalogue version names. */
CREATE TABLE MELDEVERSION (
  VERSION       VARCHAR(30) NOT NULL,
  NEBENVERSION  VARCHAR(30),
  GUELTIGVON    DATE,
  GUELTIGBIS    DATE,
  CONSTRAINT PK_MELDEVERSION PRIMARY KEY (VERSION)
);

/* Discipline names a team entry may use, compared exactly. */
CREATE TABLE DISZIPLINMELDUNG (
  DISZIPLINMELDUNG_ID  INTEGER NOT NULL,
  DISZIPLINNAME        VARCHAR(60),
  CONSTRAINT PK_DISZIPLINMELDUNG PRIMARY KEY (DISZIPLINMELDUNG_ID)
);

/* ------------------------------------------------------------------ */
/* Rule tables                                                        */
/* ------------------------------------------------------------------ */

/* Youngest athlete's age -> highest age class allowed. */
CREATE TABLE ALTEROBEN (
  ALTERREAL     INTEGER NOT NULL,
  ALTERERLAUBT  INTEGER,
  CONSTRAINT PK_ALTEROBEN PRIMARY KEY (ALTERREAL)
);

/* Per athlete count and age class: how many athletes may be older than
   the class, and by how many years at most. */
CREATE TABLE ALTERUNTEN (
  ANZSTARTER    INTEGER NOT NULL,
  ALTERERLAUBT  INTEGER NOT NULL,
  ANZPERSONEN   INTEGER,
  ANZJAHRE      INTEGER,
  CONSTRAINT PK_ALTERUNTEN PRIMARY KEY (ANZSTARTER, ALTERERLAUBT)
);

/* Pairs: most and fewest exercises on one bike for a given exercise
   count; an empty minimum is read as 99. */
CREATE TABLE REGELZWEIER (
  ANZAHLGESAMT     INTEGER NOT NULL,
  ANZAHLEINRAD     INTEGER,
  ANZAHLEINRADMIN  INTEGER,
  CONSTRAINT PK_REGELZWEIER PRIMARY KEY (ANZAHLGESAMT)
);

/* Closing exercises; DISZIPLIN "1" singles, "2" pairs. */
CREATE TABLE SCHLUSSUEBUNGEN (
  NR            VARCHAR(10) NOT NULL,
  DISZIPLIN     VARCHAR(1) NOT NULL,
  CONSTRAINT PK_SCHLUSSUEBUNGEN PRIMARY KEY (NR, DISZIPLIN)
);

/* Stand turns of pairs and how many a sheet may hold. */
CREATE TABLE STANDDREHUNGEN (
  UEBUNG_NR     VARCHAR(10) NOT NULL,
  GUELTIGVON    DATE,
  GUELTIGBIS    DATE,
  ANZAHL        INTEGER
);

/* Single exercises of pairs and how many a sheet may hold. */
CREATE TABLE EINZELN (
  UEBUNG_NR     VARCHAR(10) NOT NULL,
  GUELTIGVON    DATE,
  GUELTIGBIS    DATE,
  ANZAHL        INTEGER
);

/* Transitions and their allowed follow-up exercises. Current rows have
   no GUELTIGBIS; rows of the rules up to 2007 end on 31.12.2007. */
CREATE TABLE UEBERGAENGE (
  UEBERGANG_NR  VARCHAR(10) NOT NULL,
  STEIGER_NR    VARCHAR(10) NOT NULL,
  GUELTIGVON    DATE,
  GUELTIGBIS    DATE
);

/* ------------------------------------------------------------------ */
/* Exercise catalogue                                                 */
/* ------------------------------------------------------------------ */

/* One exercise in one rule period. PKT is the number summed into the
   planned points, PUNKTE the text as printed. FAHRRADANZAHL "2" marks
   an exercise on two cycles. */
CREATE TABLE UEBUNG (
  UEBUNG_ID      INTEGER NOT NULL,
  NR             VARCHAR(10),
  DEUTSCH        VARCHAR(500),
  ENGLISCH       VARCHAR(500),
  FRANZOESISCH   VARCHAR(500),
  UNGARISCH      VARCHAR(500),
  TSCHECHISCH    VARCHAR(500),
  SLOVAKISCH     VARCHAR(500),
  PUNKTE         VARCHAR(10),
  PKT            DOUBLE PRECISION,
  UEBZIFFER      VARCHAR(1),
  GUELTIGVON     DATE,
  GUELTIGBIS     DATE,
  FAHRRADANZAHL  VARCHAR(2),
  CONSTRAINT PK_UEBUNG PRIMARY KEY (UEBUNG_ID)
);

CREATE INDEX IX_UEBUNG_NR ON UEBUNG (NR);
CREATE INDEX IX_UEBUNG_UEBZIFFER ON UEBUNG (UEBZIFFER);

/* ------------------------------------------------------------------ */
/* Master data                                                        */
/* ------------------------------------------------------------------ */

/* Address book: athletes, responsible persons, organisers. */
CREATE TABLE PERSON (
  PERSON_ID        INTEGER NOT NULL,
  NAME             VARCHAR(30),
  VORNAME          VARCHAR(30),
  GEBDAT           DATE,
  STRASSE          VARCHAR(60),
  LKZ              VARCHAR(3),
  PLZ              VARCHAR(10),
  ORT              VARCHAR(60),
  TELEFON          VARCHAR(30),
  FAX              VARCHAR(30),
  MOBIL            VARCHAR(30),
  EMAIL            VARCHAR(200),
  SPLIZENZ         VARCHAR(15),
  VEREINSNAME      VARCHAR(100),
  GESCHLECHT       INTEGER,
  NATION           INTEGER,
  ISTSPORTLER      VARCHAR(1),
  ISTWETTBEWERB    VARCHAR(1),
  ISTVERANSTALTER  VARCHAR(1),
  ART              VARCHAR(10),
  VOLLNAME         COMPUTED BY (COALESCE(NAME, '') || ', ' || COALESCE(VORNAME, '')),
  VOLLNAME2        COMPUTED BY (COALESCE(VORNAME, '') || ' ' || COALESCE(NAME, '')),
  CONSTRAINT PK_PERSON PRIMARY KEY (PERSON_ID)
);

CREATE INDEX IX_PERSON_NAME ON PERSON (NAME, VORNAME);

CREATE TABLE DISZIPLIN (
  DISZI_ID       INTEGER NOT NULL,
  TEXT           VARCHAR(60),
  TEXT_KURZ      VARCHAR(20),
  SPORTLERZAHL   INTEGER,
  UEBZAHL        INTEGER,
  UEBZIFFER      VARCHAR(1),
  LEBENSJAHRE    INTEGER,
  GESCHLECHT     INTEGER,
  NENNGELD       VARCHAR(20),
  REKORD         VARCHAR(20),
  SPERRE         VARCHAR(20),
  CONSTRAINT PK_DISZIPLIN PRIMARY KEY (DISZI_ID)
);

/* The own club, one row; VEREIN identifies it for updates, so it must
   not be NULL. */
CREATE TABLE ALLGEMEIN (
  VEREIN         VARCHAR(100) NOT NULL,
  VERBAND        INTEGER,
  PERSON_ID      INTEGER,
  WETTBEWERB     VARCHAR(100),
  TAGORT         VARCHAR(100),
  VERANSTALTER   VARCHAR(100),
  LOGO           BLOB SUB_TYPE 0
);

/* ------------------------------------------------------------------ */
/* Score sheets                                                       */
/* ------------------------------------------------------------------ */

CREATE TABLE WERTUNGSBOGEN (
  WEBO_ID                  INTEGER NOT NULL,
  WEBONAME                 VARCHAR(60),
  DISZI_ID                 INTEGER,
  GESCHLECHT               INTEGER,
  AKTUELL                  VARCHAR(1),
  JAHR                     DATE,
  MELDENAME                VARCHAR(60),
  MANNSCHAFT               VARCHAR(60),
  AUFGESTELLT              VARCHAR(10),
  BESTL                    VARCHAR(10),
  DATUM                    DATE,
  ORT                      VARCHAR(60),
  MUSIKTITEL               VARCHAR(1000),
  MUSIKZEICHEN_ID          INTEGER,
  MUSIK                    BLOB SUB_TYPE 0,
  BILD                     BLOB SUB_TYPE 0,
  SPORTGEMEINSCHAFT        VARCHAR(100),
  VEREINSPORTGEMEINSCHAFT  VARCHAR(100),
  ISTSPORTGEMEINSCHAFT     VARCHAR(10),
  ANMELDUNG                VARCHAR(20),
  BEZIRK                   VARCHAR(60),
  EMAIL                    VARCHAR(200),
  GEPRUEFT                 VARCHAR(1),
  PRUEFSUMME               INTEGER,
  DISZINEU                 INTEGER,
  JAHRNEU                  DATE,
  BEMERKUNG                VARCHAR(1000),
  DATUM2                   DATE,
  DISZIPLINMELDUNG_ID      INTEGER,
  CONSTRAINT PK_WERTUNGSBOGEN PRIMARY KEY (WEBO_ID)
);

CREATE INDEX IX_WERTUNGSBOGEN_WEBONAME ON WERTUNGSBOGEN (WEBONAME);

/* Exercises of a sheet; UEBUNG_ID may be empty after a transfer that
   found no successor. */
CREATE TABLE WEBO_UEBUNG (
  WEBO_UEBUNG_ID  INTEGER NOT NULL,
  WEBO_ID         INTEGER,
  UEBUNG_ID       INTEGER,
  REIHENFOLGE     SMALLINT,
  UEBUNGNEU_ID    INTEGER,
  CONSTRAINT PK_WEBO_UEBUNG PRIMARY KEY (WEBO_UEBUNG_ID)
);

CREATE INDEX IX_WEBO_UEBUNG_WEBO ON WEBO_UEBUNG (WEBO_ID, REIHENFOLGE);

/* Athletes of a sheet; STAMM "ja" regular, "nein" not. */
CREATE TABLE WEBO_PERSON (
  WEBO_ID       INTEGER NOT NULL,
  PERSON_ID     INTEGER NOT NULL,
  STAMM         VARCHAR(4),
  CONSTRAINT PK_WEBO_PERSON PRIMARY KEY (WEBO_ID, PERSON_ID)
);

CREATE INDEX IX_WEBO_PERSON_PERSON ON WEBO_PERSON (PERSON_ID);

/* ------------------------------------------------------------------ */
/* Training and competition scores                                    */
/* ------------------------------------------------------------------ */

/* TYP "0" catalogue exercise, "1" additional exercise. */
CREATE TABLE WEBO_TRAINING (
  WEBO_TRAINING_ID  INTEGER NOT NULL,
  WEBO_ID           INTEGER,
  REIHENFOLGE       INTEGER,
  NR                VARCHAR(10),
  TEXT              VARCHAR(500),
  PUNKTE            VARCHAR(10),
  PRIORITAET        VARCHAR(20),
  VERSUCHE          VARCHAR(3),
  TYP               VARCHAR(1),
  CONSTRAINT PK_WEBO_TRAINING PRIMARY KEY (WEBO_TRAINING_ID)
);

CREATE INDEX IX_WEBO_TRAINING_WEBO ON WEBO_TRAINING (WEBO_ID);

/* The club's own exercises for training sheets. */
CREATE TABLE ZUSATZUEBUNG (
  ZUSATZUEBUNG_ID  INTEGER NOT NULL,
  NR               VARCHAR(5),
  TEXT             VARCHAR(100),
  PUNKTE           VARCHAR(6),
  CONSTRAINT PK_ZUSATZUEBUNG PRIMARY KEY (ZUSATZUEBUNG_ID)
);

/* One row per competition at which a sheet was ridden. START is a
   reserved word in Firebird 3: the name is quoted here and must be quoted
   ("START") in statements that name the table. */
CREATE TABLE "START" (
  START_ID         INTEGER NOT NULL,
  WEBO_ID          INTEGER,
  WETTBEWERBSNAME  VARCHAR(100),
  DATUM            TIMESTAMP,
  ORT              VARCHAR(60),
  VERANSTALTER     VARCHAR(100),
  CONSTRAINT PK_START PRIMARY KEY (START_ID)
);

CREATE INDEX IX_START_WEBO ON "START" (WEBO_ID);

/* Exercises of a competition score with three groups of deductions;
   the rows go with their START row. */
CREATE TABLE START_UEBUNG (
  START_ID      INTEGER NOT NULL,
  UEBUNG_ID     INTEGER,
  REIHENFOLGE   SMALLINT,
  PROZENT1      NUMERIC(5,1),
  X1            SMALLINT,
  WELLE1        SMALLINT,
  STRICH1       SMALLINT,
  KREIS1        SMALLINT,
  TAKTIK1       SMALLINT,
  PROZENT2      NUMERIC(5,1),
  X2            SMALLINT,
  WELLE2        SMALLINT,
  STRICH2       SMALLINT,
  KREIS2        SMALLINT,
  TAKTIK2       SMALLINT,
  PROZENT3      NUMERIC(5,1),
  X3            SMALLINT,
  WELLE3        SMALLINT,
  STRICH3       SMALLINT,
  KREIS3        SMALLINT,
  TAKTIK3       SMALLINT
);

CREATE INDEX IX_START_UEBUNG_START ON START_UEBUNG (START_ID);

/* ------------------------------------------------------------------ */
/* Entries                                                            */
/* ------------------------------------------------------------------ */

/* Log of sent entry mails. */
CREATE TABLE MELDUNGEN (
  MELDUNGEN_ID   INTEGER NOT NULL,
  ABSENDER       VARCHAR(200),
  EMPFAENGER     VARCHAR(200),
  BETREFF        VARCHAR(200),
  WETTBEWERB     VARCHAR(200),
  DATUMORT       VARCHAR(200),
  VERANSTALTER   VARCHAR(200),
  DATEINAMEPDF   VARCHAR(1000),
  DATEINAMEME5   VARCHAR(1000),
  GESENDET       TIMESTAMP,
  CONSTRAINT PK_MELDUNGEN PRIMARY KEY (MELDUNGEN_ID)
);

/* Staging of a received entry file. Every row carries the key of its
   reading (LESUNG, from GEN_M_LESUNG), so readings of several clients at
   once stay apart; GELESEN lets a later reading clear rows that nobody
   reviews any more. Values are kept as the file gave them (texts), only
   the keys and running numbers are integers. */
CREATE TABLE M_WERTUNGSBOGEN (
  LESUNG                   INTEGER DEFAULT 0 NOT NULL,
  GELESEN                  TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  WEBO_ID                  INTEGER NOT NULL,
  WEBONAME                 VARCHAR(60),
  DISZI                    VARCHAR(60),
  BESTL                    VARCHAR(10),
  ORT                      VARCHAR(60),
  GEPRUEFT                 VARCHAR(1),
  GESCHLECHT               VARCHAR(20),
  AUFGESTELLT              VARCHAR(10),
  MELDENAME                VARCHAR(60),
  DISZINEU                 VARCHAR(60),
  JAHR                     VARCHAR(10),
  AKTUELL                  VARCHAR(1),
  JAHRNEU                  VARCHAR(10),
  MANNSCHAFT               VARCHAR(60),
  BEMERKUNG                VARCHAR(1000),
  MUSIK                    BLOB SUB_TYPE 0,
  MUSIKZEICHEN             VARCHAR(60),
  MUSIKTITEL               VARCHAR(1000),
  DATUM2                   VARCHAR(10),
  DATUM                    VARCHAR(10),
  SPORTGEMEINSCHAFT        VARCHAR(60),
  BILD                     BLOB SUB_TYPE 0,
  EMAIL                    VARCHAR(200),
  PRUEFSUMME               VARCHAR(20),
  ISTEINGEFUEGT            VARCHAR(1),
  MUSIKSTART               VARCHAR(60),
  VEREINSPORTGEMEINSCHAFT  VARCHAR(100),
  WEBONAMEGEAENDERT        VARCHAR(60),
  CONSTRAINT PK_M_WERTUNGSBOGEN PRIMARY KEY (LESUNG, WEBO_ID)
);

CREATE TABLE M_WEBO_PERSON (
  LESUNG         INTEGER DEFAULT 0 NOT NULL,
  GELESEN        TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  WEBO_ID        INTEGER,
  NAME           VARCHAR(60),
  VORNAME        VARCHAR(60),
  SPLIZENZ       VARCHAR(20),
  GEBDAT         VARCHAR(10),
  VOLLNAME       VARCHAR(122),
  VOLLNAME2      VARCHAR(121),
  SPORTLER_ID    VARCHAR(20),
  STRASSE        VARCHAR(60),
  ORT            VARCHAR(60),
  TELEFON        VARCHAR(30),
  FAX            VARCHAR(30),
  EMAIL          VARCHAR(200),
  LKZ            VARCHAR(3),
  PLZ            VARCHAR(10),
  NATION         VARCHAR(3),
  GESCHLECHT     VARCHAR(20),
  STAMM          VARCHAR(4),
  MOBIL          VARCHAR(30),
  ISTWETTBEWERB  VARCHAR(1),
  ISTSPORTLER    VARCHAR(1),
  ART            VARCHAR(10)
);

CREATE TABLE M_WEBO_UEBUNG (
  LESUNG        INTEGER DEFAULT 0 NOT NULL,
  GELESEN       TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  WEBO_ID       INTEGER,
  NR            VARCHAR(10),
  REIHENFOLGE   SMALLINT,
  DEUTSCH       VARCHAR(500),
  PKT           VARCHAR(10)
);
/* The takeover reads the staged athletes and exercises of one starter. */
CREATE INDEX IX_M_WEBO_PERSON_LESUNG ON M_WEBO_PERSON (LESUNG, WEBO_ID);
CREATE INDEX IX_M_WEBO_UEBUNG_LESUNG ON M_WEBO_UEBUNG (LESUNG, WEBO_ID, REIHENFOLGE);

/* ------------------------------------------------------------------ */
/* Generators and key triggers                                        */
/* ------------------------------------------------------------------ */

CREATE GENERATOR GEN_OPTIONEN_ID;
CREATE GENERATOR GEN_UPDATEVERSION_ID;
CREATE GENERATOR GEN_GESCHLECHT_ID;
CREATE GENERATOR GEN_NATION_ID;
CREATE GENERATOR GEN_LV_ID;
CREATE GENERATOR GEN_MUSIKZEICHEN_ID;
CREATE GENERATOR GEN_DISZIPLINMELDUNG_ID;
CREATE GENERATOR GEN_UEBUNG_ID;
CREATE GENERATOR GEN_PERSON_ID;
CREATE GENERATOR GEN_DISZIPLIN_ID;
CREATE GENERATOR GEN_WERTUNGSBOGEN_ID;
CREATE GENERATOR GEN_WEBO_UEBUNG_ID;
CREATE GENERATOR GEN_WEBO_TRAINING_ID;
CREATE GENERATOR GEN_ZUSATZUEBUNG_ID;
CREATE GENERATOR GEN_START_ID;
CREATE GENERATOR GEN_MELDUNGEN_ID;
CREATE GENERATOR GEN_M_LESUNG;

SET TERM ^ ;

CREATE TRIGGER OPTIONEN_BI FOR OPTIONEN
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.OPTIONEN_ID IS NULL) THEN
    NEW.OPTIONEN_ID = NEXT VALUE FOR GEN_OPTIONEN_ID;
END^

CREATE TRIGGER UPDATEVERSION_BI FOR UPDATEVERSION
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.UPDATEVERSION_ID IS NULL) THEN
    NEW.UPDATEVERSION_ID = NEXT VALUE FOR GEN_UPDATEVERSION_ID;
END^

CREATE TRIGGER GESCHLECHT_BI FOR GESCHLECHT
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.GESCHLECHT_ID IS NULL) THEN
    NEW.GESCHLECHT_ID = NEXT VALUE FOR GEN_GESCHLECHT_ID;
END^

CREATE TRIGGER NATION_BI FOR NATION
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.NATION_ID IS NULL) THEN
    NEW.NATION_ID = NEXT VALUE FOR GEN_NATION_ID;
END^

CREATE TRIGGER LV_BI FOR LV
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.LV_ID IS NULL) THEN
    NEW.LV_ID = NEXT VALUE FOR GEN_LV_ID;
END^

CREATE TRIGGER MUSIKZEICHEN_BI FOR MUSIKZEICHEN
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.MUSIKZEICHEN_ID IS NULL) THEN
    NEW.MUSIKZEICHEN_ID = NEXT VALUE FOR GEN_MUSIKZEICHEN_ID;
END^

CREATE TRIGGER DISZIPLINMELDUNG_BI FOR DISZIPLINMELDUNG
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.DISZIPLINMELDUNG_ID IS NULL) THEN
    NEW.DISZIPLINMELDUNG_ID = NEXT VALUE FOR GEN_DISZIPLINMELDUNG_ID;
END^

CREATE TRIGGER UEBUNG_BI FOR UEBUNG
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.UEBUNG_ID IS NULL) THEN
    NEW.UEBUNG_ID = NEXT VALUE FOR GEN_UEBUNG_ID;
END^

CREATE TRIGGER PERSON_BI FOR PERSON
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.PERSON_ID IS NULL) THEN
    NEW.PERSON_ID = NEXT VALUE FOR GEN_PERSON_ID;
END^

/* The flags are also compared with the number 1; an empty text would make
   that comparison fail with a conversion error, so it is stored as NULL. */
CREATE TRIGGER PERSON_BIU_FLAGS FOR PERSON
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
BEGIN
  IF (TRIM(NEW.ISTSPORTLER) = '') THEN
    NEW.ISTSPORTLER = NULL;
  IF (TRIM(NEW.ISTWETTBEWERB) = '') THEN
    NEW.ISTWETTBEWERB = NULL;
  IF (TRIM(NEW.ISTVERANSTALTER) = '') THEN
    NEW.ISTVERANSTALTER = NULL;
END^

CREATE TRIGGER DISZIPLIN_BI FOR DISZIPLIN
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.DISZI_ID IS NULL) THEN
    NEW.DISZI_ID = NEXT VALUE FOR GEN_DISZIPLIN_ID;
END^

CREATE TRIGGER WERTUNGSBOGEN_BI FOR WERTUNGSBOGEN
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.WEBO_ID IS NULL) THEN
    NEW.WEBO_ID = NEXT VALUE FOR GEN_WERTUNGSBOGEN_ID;
END^

CREATE TRIGGER WEBO_UEBUNG_BI FOR WEBO_UEBUNG
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.WEBO_UEBUNG_ID IS NULL) THEN
    NEW.WEBO_UEBUNG_ID = NEXT VALUE FOR GEN_WEBO_UEBUNG_ID;
END^

CREATE TRIGGER WEBO_TRAINING_BI FOR WEBO_TRAINING
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.WEBO_TRAINING_ID IS NULL) THEN
    NEW.WEBO_TRAINING_ID = NEXT VALUE FOR GEN_WEBO_TRAINING_ID;
END^

CREATE TRIGGER ZUSATZUEBUNG_BI FOR ZUSATZUEBUNG
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ZUSATZUEBUNG_ID IS NULL) THEN
    NEW.ZUSATZUEBUNG_ID = NEXT VALUE FOR GEN_ZUSATZUEBUNG_ID;
END^

CREATE TRIGGER START_BI FOR "START"
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.START_ID IS NULL) THEN
    NEW.START_ID = NEXT VALUE FOR GEN_START_ID;
END^

CREATE TRIGGER MELDUNGEN_BI FOR MELDUNGEN
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.MELDUNGEN_ID IS NULL) THEN
    NEW.MELDUNGEN_ID = NEXT VALUE FOR GEN_MELDUNGEN_ID;
END^

SET TERM ; ^

COMMIT;
