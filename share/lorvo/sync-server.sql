-- Sets up a PostgreSQL database (13 or newer) as Lorvo's sync server. The
-- server's administrator runs it once, with psql, in the database that the
-- users' settings name, giving the sync container identifier of the build:
--
--     psql -d lorvo -v container=iCloud.app.lorvo -f sync-server.sql
--
-- Running it again changes nothing that is right already; it also takes over
-- the tables of a server where an earlier Lorvo made them itself.
--
-- What it makes:
--   lorvo_owner  a role no one logs in as; it owns the schema, its tables and
--                their functions, so no user can alter them or switch off the
--                row-level security that keeps each user to their own rows;
--   lorvo_sync   a group role holding only what a Lorvo client needs; make
--                each user's login role a member of it:
--                    CREATE ROLE alice LOGIN IN ROLE lorvo_sync;
--                    GRANT lorvo_sync TO bob;
--   a schema named by the container identifier, holding the library of every
--   member, each member's rows seen and changed by that member only.

\set ON_ERROR_STOP on
\set QUIET on
\if :{?container}
\else
DO $$ BEGIN RAISE EXCEPTION 'Name the sync container identifier of your Lorvo build: psql -v container=iCloud.app.lorvo -f sync-server.sql'; END $$;
\endif
SELECT length(:'container') > 63 AS container_too_long \gset
\if :container_too_long
DO $$ BEGIN RAISE EXCEPTION 'The container identifier is longer than the 63 characters of a PostgreSQL name.'; END $$;
\endif

BEGIN;
SET LOCAL client_min_messages = warning;

-- Roles are the cluster's: made once, kept as they are when they exist, but
-- never able to log in.
DO $roles$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'lorvo_owner') THEN
        CREATE ROLE lorvo_owner NOLOGIN;
    ELSIF (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'lorvo_owner') THEN
        ALTER ROLE lorvo_owner NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'lorvo_sync') THEN
        CREATE ROLE lorvo_sync NOLOGIN;
    ELSIF (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'lorvo_sync') THEN
        ALTER ROLE lorvo_sync NOLOGIN;
    END IF;
END
$roles$;

CREATE SCHEMA IF NOT EXISTS :"container" AUTHORIZATION lorvo_owner;
ALTER SCHEMA :"container" OWNER TO lorvo_owner;
SET LOCAL search_path = :"container";

-- What an earlier Lorvo made as its first user changes hands first.
ALTER TABLE IF EXISTS lorvo_schema OWNER TO lorvo_owner;
ALTER TABLE IF EXISTS owners OWNER TO lorvo_owner;
ALTER TABLE IF EXISTS zones OWNER TO lorvo_owner;
ALTER TABLE IF EXISTS records OWNER TO lorvo_owner;
DO $functions$
BEGIN
    IF to_regprocedure('leave_deletion_mark()') IS NOT NULL THEN
        ALTER FUNCTION leave_deletion_mark() OWNER TO lorvo_owner;
    END IF;
    IF to_regprocedure('announce_zone_removal()') IS NOT NULL THEN
        ALTER FUNCTION announce_zone_removal() OWNER TO lorvo_owner;
    END IF;
    -- A layout this file does not know is left as it is.
    IF to_regclass('lorvo_schema') IS NOT NULL THEN
        IF (SELECT max(version) FROM lorvo_schema) > 1 THEN
            RAISE EXCEPTION 'A newer Lorvo set up this database: use the sync-server.sql of that version.';
        END IF;
    END IF;
END
$functions$;
REVOKE ALL ON SCHEMA :"container" FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA :"container" FROM PUBLIC;

SET LOCAL ROLE lorvo_owner;

CREATE TABLE IF NOT EXISTS lorvo_schema (version integer NOT NULL);
INSERT INTO lorvo_schema (version) SELECT 1 WHERE NOT EXISTS (SELECT FROM lorvo_schema);

-- One row per member: the library's owner, named by the login role.
CREATE TABLE IF NOT EXISTS owners (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    role name NOT NULL UNIQUE DEFAULT session_user);
ALTER TABLE owners ALTER COLUMN role SET DEFAULT session_user;
CREATE TABLE IF NOT EXISTS zones (
    owner uuid NOT NULL REFERENCES owners (id) ON DELETE CASCADE,
    name text NOT NULL,
    incarnation uuid NOT NULL DEFAULT gen_random_uuid(),
    last_sequence bigint NOT NULL DEFAULT 0,
    PRIMARY KEY (owner, name));
CREATE TABLE IF NOT EXISTS records (
    owner uuid NOT NULL,
    zone text NOT NULL,
    name text NOT NULL,
    type text NOT NULL,
    change_tag text NOT NULL,
    payload bytea,
    change_sequence bigint NOT NULL,
    deleted boolean NOT NULL DEFAULT false,
    PRIMARY KEY (owner, zone, name),
    FOREIGN KEY (owner, zone) REFERENCES zones (owner, name) ON DELETE CASCADE);
CREATE INDEX IF NOT EXISTS records_by_sequence ON records (owner, zone, change_sequence);

-- Each member sees and writes its own rows only, the owner of the tables
-- included. The login role decides, not a role taken with SET ROLE.
ALTER TABLE owners ENABLE ROW LEVEL SECURITY;
ALTER TABLE owners FORCE ROW LEVEL SECURITY;
ALTER TABLE zones ENABLE ROW LEVEL SECURITY;
ALTER TABLE zones FORCE ROW LEVEL SECURITY;
ALTER TABLE records ENABLE ROW LEVEL SECURITY;
ALTER TABLE records FORCE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS own_rows ON owners;
DROP POLICY IF EXISTS own_rows ON zones;
DROP POLICY IF EXISTS own_rows ON records;
CREATE POLICY own_rows ON owners USING (role = session_user) WITH CHECK (role = session_user);
CREATE POLICY own_rows ON zones
    USING (owner IN (SELECT id FROM owners WHERE role = session_user))
    WITH CHECK (owner IN (SELECT id FROM owners WHERE role = session_user));
CREATE POLICY own_rows ON records
    USING (owner IN (SELECT id FROM owners WHERE role = session_user))
    WITH CHECK (owner IN (SELECT id FROM owners WHERE role = session_user));

-- A record row deleted outside Lorvo leaves a deletion mark with the next
-- sequence, so that clients whose token predates it hear of it; the rows of a
-- deleted zone go with it, and the zone made again is a new incarnation. Both
-- are announced to the library's listeners.
CREATE OR REPLACE FUNCTION leave_deletion_mark() RETURNS trigger LANGUAGE plpgsql
SET search_path FROM CURRENT AS $body$
DECLARE
    next_sequence bigint;
BEGIN
    UPDATE zones SET last_sequence = last_sequence + 1
        WHERE owner = OLD.owner AND name = OLD.zone
        RETURNING last_sequence INTO next_sequence;
    -- The zone itself is going: its records go with it.
    IF next_sequence IS NULL THEN
        RETURN NULL;
    END IF;
    INSERT INTO records (owner, zone, name, type, change_tag, payload, change_sequence, deleted)
        VALUES (OLD.owner, OLD.zone, OLD.name, OLD.type, gen_random_uuid()::text, NULL, next_sequence, true);
    PERFORM pg_notify('lorvo_' || replace(OLD.owner::text, '-', ''), '');
    RETURN NULL;
END
$body$;
CREATE OR REPLACE FUNCTION announce_zone_removal() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    PERFORM pg_notify('lorvo_' || replace(OLD.owner::text, '-', ''), '');
    RETURN NULL;
END
$body$;
DROP TRIGGER IF EXISTS records_leave_deletion_marks ON records;
CREATE TRIGGER records_leave_deletion_marks AFTER DELETE ON records
    FOR EACH ROW EXECUTE FUNCTION leave_deletion_mark();
DROP TRIGGER IF EXISTS zones_announce_removal ON zones;
CREATE TRIGGER zones_announce_removal AFTER DELETE ON zones
    FOR EACH ROW EXECUTE FUNCTION announce_zone_removal();

-- What a client needs, and no more: it reads the layout's version, adds its
-- own owner row once, makes zones and moves their sequence on, and writes
-- records. It deletes nothing and alters nothing.
REVOKE ALL ON lorvo_schema, owners, zones, records FROM lorvo_sync;
GRANT USAGE ON SCHEMA :"container" TO lorvo_sync;
GRANT SELECT ON lorvo_schema TO lorvo_sync;
GRANT SELECT, INSERT ON owners TO lorvo_sync;
GRANT SELECT, INSERT, UPDATE ON zones, records TO lorvo_sync;
REVOKE ALL ON FUNCTION leave_deletion_mark(), announce_zone_removal() FROM PUBLIC;

COMMIT;
