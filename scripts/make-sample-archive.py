#!/usr/bin/env python3
"""Writes a sample hash archive for the browser: a 532-byte header and 268-byte records.

The records are made-up but plausible web addresses with visit dates, the same for the
same arguments. --size cuts the file short or extends it with zeros (a sparse file, so an
archive of millions of records costs nothing on disk), for archives that end early or
hold more records than were written.

    make-sample-archive.py OUTPUT [--records N] [--cardinality C] [--table-id TEXT]
                           [--version V] [--size BYTES]
"""

import argparse
import random
import struct
import sys

HEADER_SIZE = 532
RECORD_SIZE = 268

HOSTS = [
    "www.repubblica.it", "www.corriere.it", "www.gazzetta.it", "www.ansa.it",
    "www.wikipedia.org", "www.unimi.it", "www.polimi.it", "www.comune.milano.it",
    "www.beniculturali.it", "www.trenitalia.com", "www.agenziaentrate.gov.it",
    "www.lastampa.it", "www.ilsole24ore.com", "www.treccani.it", "www.istat.it",
]
PATHS = [
    "", "index.html", "notizie/", "cronaca/milano/", "sport/calcio/", "economia/",
    "cultura/musei.htm", "orari/treni.asp", "ricerca/?q=crawler", "archivio/2007/",
]


def short_string(text):
    data = text.encode("cp1252")[:255]
    return bytes([len(data)]) + data.ljust(255, b"\0")


def header(table_id, version, cardinality, free_records, count, levels, status):
    image = short_string(table_id) + bytes(256)
    image += struct.pack("<B3xiiiBB2x", version, cardinality, free_records, count,
                         levels, status)
    assert len(image) == HEADER_SIZE
    return image


def record(url_id, url, date, last_visit, status):
    day, month, year = date
    visit_day, visit_month, visit_year = last_visit
    image = struct.pack("<i", url_id) + short_string(url)
    image += struct.pack("<7Bx", day, month, year - 2000, visit_day, visit_month,
                         visit_year - 2000, status)
    assert len(image) == RECORD_SIZE
    return image


def sample_record(generator, position):
    url = "http://" + generator.choice(HOSTS) + "/" + generator.choice(PATHS)
    found = (generator.randint(1, 28), generator.randint(1, 12), generator.randint(2004, 2008))
    visited = (generator.randint(1, 28), generator.randint(1, 12), found[2] + generator.randint(0, 2))
    return record(position + 1, url, found, visited, generator.choice([0, 1, 1, 1, 2]))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--records", type=int, default=40, help="records written (40)")
    parser.add_argument("--cardinality", type=int,
                        help="highest position the browser steps to (records - 1)")
    parser.add_argument("--table-id", default="URL_HASH_TABLE")
    parser.add_argument("--version", type=int, default=1)
    parser.add_argument("--size", type=int, help="cut or extend the file to this many bytes")
    arguments = parser.parse_args(argv)

    cardinality = arguments.cardinality
    if cardinality is None:
        cardinality = max(arguments.records - 1, 0)
    generator = random.Random(2007)
    with open(arguments.output, "wb") as archive:
        archive.write(header(arguments.table_id, arguments.version, cardinality,
                             free_records=0, count=arguments.records, levels=2, status=1))
        for position in range(arguments.records):
            archive.write(sample_record(generator, position))
        if arguments.size is not None:
            archive.truncate(arguments.size)


if __name__ == "__main__":
    main(sys.argv[1:])
