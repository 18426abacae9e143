#!/usr/bin/perl
# settle-msi-summary.pl FILE.msi PACKAGE-CODE EPOCH: wixl stamps a random
# package code and the time of the build into the installer's summary
# information; this writes the given code (a GUID in braces, upper case) and
# time (seconds since 1970) in their place, so that two builds of the same
# programs give the same bytes. The stream lies uncompressed in the file:
# the package code (a 39-byte string) is followed by the two times of
# creation and last save (FILETIMEs), and exactly one such run must be found.
use strict;
use warnings;

my ($file, $code, $epoch) = @ARGV;
die "usage: settle-msi-summary.pl FILE.msi {GUID} EPOCH\n" unless defined $epoch;
die "not a package code: $code\n" unless $code =~ /^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$/;
die "not a time: $epoch\n" unless $epoch =~ /^[0-9]+$/;

open(my $in, '<:raw', $file) or die "$file: $!\n";
my $bytes = do { local $/; <$in> };
close($in);

my $string = "\x1e\x00\x00\x00\x27\x00\x00\x00";  # VT_LPSTR of 39 bytes
my $filetime = "\x40\x00\x00\x00";                 # VT_FILETIME
my $run = qr/\Q$string\E\{[0-9A-F-]{36}\}\x00\x00\Q$filetime\E.{8}\Q$filetime\E.{8}/s;
my @found;
while ($bytes =~ /$run/g) { push @found, $-[0]; }
die "$file: " . scalar(@found) . " summary runs found, expected 1\n" unless @found == 1;

# 100-nanosecond steps since 1601, little-endian.
my $ticks = pack('Q<', ($epoch + 11644473600) * 10000000);
my $settled = $string . $code . "\x00\x00" . $filetime . $ticks . $filetime . $ticks;
substr($bytes, $found[0], length($settled)) = $settled;

open(my $out, '>:raw', "$file.settled") or die "$file.settled: $!\n";
print $out $bytes or die "$file.settled: $!\n";
close($out) or die "$file.settled: $!\n";
rename("$file.settled", $file) or die "$file: $!\n";
