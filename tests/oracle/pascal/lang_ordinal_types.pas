{ Ordinal types: subranges, the sizes of integers wrapping on assignment, Inc and Dec, Char arithmetic. }
program lang_ordinal_types;
type
  TSmall = 1..10;
  TLetter = 'a'..'z';
var
  b: Byte;
  w: Word;
  sh: ShortInt;
  sm: SmallInt;
  card: Cardinal;
  small: TSmall;
  letter: TLetter;
  c: Char;
  i: Integer;
  big: Int64;
begin
  b := 250;
  Inc(b, 10);
  WriteLn(b);
  b := 0;
  Dec(b);
  WriteLn(b);
  w := 65535;
  Inc(w);
  WriteLn(w);
  sh := 127;
  Inc(sh);
  WriteLn(sh);
  sm := -32768;
  Dec(sm);
  WriteLn(sm);
  card := 0;
  Dec(card);
  WriteLn(card);
  small := 5;
  WriteLn(small, ' ', Low(TSmall), ' ', High(TSmall));
  letter := 'c';
  WriteLn(letter, ' ', Low(TLetter), High(TLetter), ' ', Ord(High(TLetter)) - Ord(Low(TLetter)));
  c := 'A';
  Inc(c, 2);
  WriteLn(c, ' ', Succ(c), ' ', Pred(c), ' ', Chr(Ord(c) + 1));
  i := 10;
  Inc(i, -3);
  Dec(i, 2);
  WriteLn(i);
  big := 9000000000;
  Inc(big, 1000000000);
  WriteLn(big, ' ', big div 7);
  b := 200;
  i := b + b;
  WriteLn(i);
end.
