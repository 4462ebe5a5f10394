// TStringList as the original platform had it: Text joins with CR LF, an empty value deletes its
// name, duplicates in a sorted list, Find-free IndexOf on sorted lists.
program delphi_stringlist;
var
  list: TStringList;
begin
  list := TStringList.Create;
  list.Add('a');
  list.Add('b');
  WriteLn(Length(list.Text), ' ', Ord(list.Text[2]), ' ', Ord(list.Text[3])); // expect: 6 13 10
  list.Values['k'] := 'v';
  WriteLn(list.Count, ' ', list.Values['K']); // expect: 3 v
  list.Values['k'] := '';
  WriteLn(list.Count, ' ', list.IndexOfName('k')); // expect: 2 -1
  list.Sorted := True;
  list.Duplicates := dupError;
  try
    list.Add('A');
  except
    on E: EStringListError do WriteLn(E.Message); // expect: String list does not allow duplicates
  end;
  try
    list.Insert(0, 'z');
  except
    on E: EStringListError do WriteLn(E.Message); // expect: Operation not allowed on sorted list
  end;
  list.CaseSensitive := True;
  list.Duplicates := dupAccept;
  list.Add('A');
  WriteLn(list.CommaText, ' ', list.IndexOf('A'), ' ', list.IndexOf('c')); // expect: A,a,b 0 -1
  list.Clear;
  list.Add('');
  WriteLn(list.CommaText); // expect: ""
  try
    list.Delete(5);
  except
    on E: EStringListError do WriteLn(E.Message); // expect: List index out of bounds (5)
  end;
  list.Free;
end.
