{ Enumerations and sets: Ord, Succ, Pred, loops, case; set operators, in, Include and Exclude. }
program lang_enums_sets;
type
  TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);
  TDays = set of TDay;
  TDigits = set of 0..9;
var
  d: TDay;
  weekend, work, some: TDays;
  digits: TDigits;
  chars: set of Char;
  i: Integer;
  c: Char;

function Count(s: TDays): Integer;
var d: TDay;
begin
  Result := 0;
  for d := Mon to Sun do if d in s then Inc(Result);
end;

begin
  WriteLn(Ord(Mon), ' ', Ord(Sun), ' ', Ord(Succ(Tue)), ' ', Ord(Pred(Sun)), ' ', Ord(High(TDay)));
  weekend := [Sat, Sun];
  work := [Mon..Fri];
  WriteLn(Count(weekend), ' ', Count(work), ' ', Count(weekend + work), ' ', Count(work * [Fri, Sat]));
  some := work - [Tue, Thu];
  for d := Low(TDay) to High(TDay) do
    if d in some then Write(Ord(d), ' ');
  WriteLn;
  Include(some, Sun);
  Exclude(some, Mon);
  WriteLn(Count(some), ' ', Sun in some, ' ', Mon in some);
  WriteLn(weekend <= [Fri, Sat, Sun], ' ', work >= [Mon], ' ', weekend = [Sun, Sat], ' ', weekend <> []);
  digits := [1, 3, 5..7];
  for i := 0 to 9 do if i in digits then Write(i);
  WriteLn;
  chars := ['a'..'z', '_'];
  for c := #32 to #127 do if not (c in chars) and (c in ['0'..'9']) then Write(c);
  WriteLn(' ', 'q' in chars, ' ', 'Q' in chars, ' ', '_' in chars);
  d := Wed;
  case d of
    Mon, Tue: WriteLn('early');
    Wed..Fri: WriteLn('middle');
  else
    WriteLn('weekend');
  end;
  if [] = [Mon] - [Mon] then WriteLn('empty');
end.
